quarvel_test_dir(test_engine_core ${CMAKE_CURRENT_LIST_DIR} LIBS quarvel_engine)
# The start on the sample game reads the generated data.
if(TARGET test_engine_core AND TARGET sample_assets)
  add_dependencies(test_engine_core sample_assets)
endif()
