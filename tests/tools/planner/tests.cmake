quarvel_test_dir(test_tools_planner ${CMAKE_CURRENT_LIST_DIR} LIBS quarvel_planner)
