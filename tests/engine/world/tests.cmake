quarvel_test_dir(test_engine_world ${CMAKE_CURRENT_LIST_DIR} LIBS quarvel_engine quarvel_test_engine)
# The region and terrain tests read the sample data the generator writes.
if(TARGET test_engine_world AND TARGET sample_assets)
  add_dependencies(test_engine_world sample_assets)
endif()
# The timed tasks run in the behaviour tests' scripts.
if(TARGET test_engine_world)
  target_sources(test_engine_world PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../behavior/TestScripts.cpp)
endif()
