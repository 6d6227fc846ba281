quarvel_test_dir(test_engine_graphics_fonts ${CMAKE_CURRENT_LIST_DIR} LIBS quarvel_engine)
if(TARGET test_engine_graphics_fonts AND TARGET sample_assets)
  add_dependencies(test_engine_graphics_fonts sample_assets)
endif()
