quarvel_test_dir(test_game ${CMAKE_CURRENT_LIST_DIR} LIBS quarvel_game quarvel_test_engine quarvel_test_game_services)

# The registration tests read the generated sample data.
function(test_game_depend_on_assets)
  if(TARGET test_game AND TARGET sample_assets)
    add_dependencies(test_game sample_assets)
  endif()
endfunction()
cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL test_game_depend_on_assets)
