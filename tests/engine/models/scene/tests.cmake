quarvel_test_dir(test_engine_models_scene ${CMAKE_CURRENT_LIST_DIR} LIBS quarvel_engine quarvel_test_engine)
# The sample data the generator writes is read by some of the tests.
if(TARGET test_engine_models_scene AND TARGET sample_assets)
  add_dependencies(test_engine_models_scene sample_assets)
endif()
