# Every level of the table that has a map, planned, played in closed loop on
# the engine and replayed from its recorded keys.
quarvel_test_dir(test_e2e_routes ${CMAKE_CURRENT_LIST_DIR}
  LIBS quarvel_app quarvel_test_game quarvel_datagen quarvel_planner)
if(TARGET test_e2e_routes)
  target_sources(test_e2e_routes PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../GameFixture.cpp
                                         ${CMAKE_CURRENT_LIST_DIR}/../LevelPlayFixture.cpp
                                         ${CMAKE_CURRENT_LIST_DIR}/../TestLevel.cpp)
  if(TARGET sample_assets)
    add_dependencies(test_e2e_routes sample_assets)
  endif()
endif()
if(TEST test_e2e_routes)
  # The disk audio driver mixes at a sound card's pace here: without a delay its
  # thread decodes the levels' music as fast as it can, most of the test's CPU.
  set_property(TEST test_e2e_routes APPEND PROPERTY ENVIRONMENT "SDL_DISKAUDIODELAY=20")
endif()
