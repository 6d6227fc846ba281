quarvel_test_dir(test_tools_datagen ${CMAKE_CURRENT_LIST_DIR} LIBS quarvel_datagen)
if(TARGET test_tools_datagen)
  # One test compares the built sample folder with a fresh run.
  add_dependencies(test_tools_datagen sample_assets)
endif()
