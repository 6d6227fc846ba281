quarvel_test_dir(test_platform_gl ${CMAKE_CURRENT_LIST_DIR} LIBS quarvel_platform)
