quarvel_test_dir(test_engine_models_data ${CMAKE_CURRENT_LIST_DIR} LIBS quarvel_engine)
