# The presentation behaviours of the levels, played on the game's own data.
quarvel_test_dir(test_game_presentation ${CMAKE_CURRENT_LIST_DIR} LIBS quarvel_game quarvel_test_game)
if(TARGET test_game_presentation AND TARGET sample_assets)
  add_dependencies(test_game_presentation sample_assets)
endif()
