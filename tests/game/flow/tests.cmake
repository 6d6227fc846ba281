# The level table, saved progress, results and the start-up, on a bare engine
# and on the game started on the sample data.
find_package(OpenSSL REQUIRED)
quarvel_test_dir(test_game_flow ${CMAKE_CURRENT_LIST_DIR} LIBS quarvel_game quarvel_test_game quarvel_test_game_services OpenSSL::Crypto)
if(TARGET test_game_flow)
  # The checksum's secret, read through the same build setting as the game.
  target_include_directories(test_game_flow PRIVATE ${VEXTORRA_GENERATED_DIR})
  if(TARGET sample_assets)
    add_dependencies(test_game_flow sample_assets)
  endif()
endif()
