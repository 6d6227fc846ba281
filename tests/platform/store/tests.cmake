quarvel_test_dir(test_platform_store ${CMAKE_CURRENT_LIST_DIR} LIBS quarvel_platform)
