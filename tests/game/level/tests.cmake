# The level behaviours, each in a room made for it from map text (or a room of
# the game's data made for it), played on the game's own data.
quarvel_test_dir(test_game_level ${CMAKE_CURRENT_LIST_DIR} LIBS quarvel_game quarvel_test_game quarvel_datagen)
if(TARGET test_game_level)
  # The rooms are played on the fixtures of the end-to-end tests.
  target_sources(test_game_level PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../../e2e/GameFixture.cpp
                                     ${CMAKE_CURRENT_LIST_DIR}/../../e2e/LevelPlayFixture.cpp
                                     ${CMAKE_CURRENT_LIST_DIR}/../../e2e/TestLevel.cpp)
  if(TARGET sample_assets)
    add_dependencies(test_game_level sample_assets)
  endif()
endif()
