# The player's behaviours, each in a room made for it from map text, played on
# the game's own data with keys as the machine sends them.
quarvel_test_dir(test_game_player ${CMAKE_CURRENT_LIST_DIR} LIBS quarvel_game quarvel_test_game quarvel_datagen)
if(TARGET test_game_player)
  # The rooms are played on the fixtures of the end-to-end tests.
  target_sources(test_game_player PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../../e2e/GameFixture.cpp
                                     ${CMAKE_CURRENT_LIST_DIR}/../../e2e/LevelPlayFixture.cpp
                                     ${CMAKE_CURRENT_LIST_DIR}/../../e2e/TestLevel.cpp)
  if(TARGET sample_assets)
    add_dependencies(test_game_player sample_assets)
  endif()
endif()
