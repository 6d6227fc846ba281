quarvel_test_dir(test_game_events ${CMAKE_CURRENT_LIST_DIR} LIBS quarvel_game quarvel_test_engine)
if(TARGET test_game_events AND TARGET sample_assets)
  add_dependencies(test_game_events sample_assets)
endif()
