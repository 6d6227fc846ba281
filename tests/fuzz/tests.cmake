# Structure-aware fuzzing of every reader of outside input, in its own program:
# it replaces the global allocator to catch any single request over its bound.
quarvel_test_dir(test_fuzz ${CMAKE_CURRENT_LIST_DIR} LIBS quarvel_engine quarvel_test_engine)
if(TARGET test_fuzz)
  set_tests_properties(test_fuzz PROPERTIES TIMEOUT 900)
endif()
