quarvel_test_dir(test_game_events ${CMAKE_CURRENT_LIST_DIR} LIBS quarvel_game)
