quarvel_test_dir(test_engine_script ${CMAKE_CURRENT_LIST_DIR} LIBS quarvel_engine quarvel_test_engine)
# The test scripts (game-like behaviour classes) are the behaviour tests'.
if(TARGET test_engine_script)
  target_sources(test_engine_script PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../behavior/TestScripts.cpp)
endif()
