quarvel_test_dir(test_engine_models_data ${CMAKE_CURRENT_LIST_DIR} LIBS quarvel_engine)
if(TARGET sample_assets AND TARGET test_engine_models_data)
  add_dependencies(test_engine_models_data sample_assets)
endif()
