quarvel_test_dir(test_engine_io ${CMAKE_CURRENT_LIST_DIR} LIBS quarvel_engine quarvel_test_engine)
if(TARGET sample_assets AND TARGET test_engine_io)
  add_dependencies(test_engine_io sample_assets)
endif()
