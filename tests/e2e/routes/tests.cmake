# Every level of the table that has a map, planned, played in closed loop on
# the engine and replayed from its recorded keys; and played by a player with
# a person's timing, in shards that ctest runs side by side.
quarvel_test_dir(test_e2e_routes ${CMAKE_CURRENT_LIST_DIR}
  LIBS quarvel_app quarvel_test_game quarvel_datagen quarvel_planner)
if(TARGET test_e2e_routes)
  target_sources(test_e2e_routes PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../GameFixture.cpp
                                         ${CMAKE_CURRENT_LIST_DIR}/../LevelPlayFixture.cpp
                                         ${CMAKE_CURRENT_LIST_DIR}/../TestLevel.cpp)
  if(TARGET sample_assets)
    add_dependencies(test_e2e_routes sample_assets)
  endif()
  # The README's level recipe runs the planner as its step 3 says.
  if(TARGET quarvel-plan)
    add_dependencies(test_e2e_routes quarvel-plan)
  endif()
endif()
if(TEST test_e2e_routes)
  # The disk audio driver mixes at a sound card's pace here: without a delay its
  # thread decodes the levels' music as fast as it can, most of the test's CPU.
  set(route_env "SDL_DISKAUDIODELAY=20")
  set_tests_properties(test_e2e_routes PROPERTIES ENVIRONMENT "${route_env};GTEST_FILTER=-Table/PersonTiming.*")
  set(person_shards 6)
  math(EXPR last_shard "${person_shards} - 1")
  foreach(shard RANGE ${last_shard})
    add_test(NAME test_e2e_routes_person_${shard} COMMAND test_e2e_routes)
    set_tests_properties(test_e2e_routes_person_${shard} PROPERTIES ENVIRONMENT
      "${route_env};GTEST_FILTER=Table/PersonTiming.*;GTEST_TOTAL_SHARDS=${person_shards};GTEST_SHARD_INDEX=${shard}")
  endforeach()
endif()
