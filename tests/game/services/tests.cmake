# The achievements, the store connection, the gamepad mapping and the music,
# on the services' fixture.
quarvel_test_dir(test_game_services ${CMAKE_CURRENT_LIST_DIR} LIBS quarvel_game quarvel_test_game quarvel_test_game_services)
if(TARGET test_game_services AND TARGET sample_assets)
  add_dependencies(test_game_services sample_assets)
endif()
