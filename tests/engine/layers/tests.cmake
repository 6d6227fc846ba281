quarvel_test_dir(test_engine_layers ${CMAKE_CURRENT_LIST_DIR} LIBS quarvel_engine quarvel_test_engine)
# The sample data the generator writes is read by some of the tests.
if(TARGET test_engine_layers AND TARGET sample_assets)
  add_dependencies(test_engine_layers sample_assets)
endif()
