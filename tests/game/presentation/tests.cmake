# The presentation behaviours of the levels, played on the game's own data,
# in its levels or in rooms made for them from map text.
quarvel_test_dir(test_game_presentation ${CMAKE_CURRENT_LIST_DIR} LIBS quarvel_game quarvel_test_game quarvel_datagen)
if(TARGET test_game_presentation)
  # The rooms are played on the fixtures of the end-to-end tests.
  target_sources(test_game_presentation PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../../e2e/GameFixture.cpp
                                                ${CMAKE_CURRENT_LIST_DIR}/../../e2e/LevelPlayFixture.cpp
                                                ${CMAKE_CURRENT_LIST_DIR}/../../e2e/TestLevel.cpp)
  if(TARGET sample_assets)
    add_dependencies(test_game_presentation sample_assets)
  endif()
endif()
