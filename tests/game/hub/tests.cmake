# The hub's doors, blockers and boards, in rooms made for them from map text,
# and their open rule.
quarvel_test_dir(test_game_hub ${CMAKE_CURRENT_LIST_DIR} LIBS quarvel_game quarvel_test_game quarvel_datagen)
if(TARGET test_game_hub)
  # The rooms are played on the fixtures of the end-to-end tests.
  target_sources(test_game_hub PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../../e2e/GameFixture.cpp
                                     ${CMAKE_CURRENT_LIST_DIR}/../../e2e/LevelPlayFixture.cpp
                                     ${CMAKE_CURRENT_LIST_DIR}/../../e2e/TestLevel.cpp)
  if(TARGET sample_assets)
    add_dependencies(test_game_hub sample_assets)
  endif()
endif()
