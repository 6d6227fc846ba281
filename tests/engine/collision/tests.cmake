quarvel_test_dir(test_engine_collision ${CMAKE_CURRENT_LIST_DIR} LIBS quarvel_engine)
