# The engine's own files (Engine, its steps, scenes and classes) on the engine harness.
quarvel_test_dir(test_engine ${CMAKE_CURRENT_LIST_DIR} LIBS quarvel_engine quarvel_test_engine)
# The start on the sample game reads the generated data.
if(TARGET test_engine AND TARGET sample_assets)
  add_dependencies(test_engine sample_assets)
endif()
# The registry's contract once more in a process of its own: nothing has
# touched a class entry before the registration call.
if(TARGET test_engine)
  add_test(NAME test_engine_classes_alone COMMAND test_engine --gtest_filter=EngineClasses.*)
endif()
