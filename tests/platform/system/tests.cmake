quarvel_test_dir(test_platform_system ${CMAKE_CURRENT_LIST_DIR} LIBS quarvel_platform)
