# The gamepad mapping and the background music, on the services' fixture.
quarvel_test_dir(test_game_behaviors ${CMAKE_CURRENT_LIST_DIR} LIBS quarvel_game quarvel_test_game)
if(TARGET test_game_behaviors)
  target_sources(test_game_behaviors PRIVATE ${PROJECT_SOURCE_DIR}/tests/game/flow/ServicesFixture.cpp)
endif()
