# The engine's own files (Engine, Input, keys, joysticks) on the engine harness.
quarvel_test_dir(test_engine ${CMAKE_CURRENT_LIST_DIR} LIBS quarvel_engine quarvel_test_engine)
# The start on the sample game reads the generated data.
if(TARGET test_engine AND TARGET sample_assets)
  add_dependencies(test_engine sample_assets)
endif()
