# The engine end to end on the generated sample data, started as the game starts.
quarvel_test_dir(test_e2e ${CMAKE_CURRENT_LIST_DIR} LIBS quarvel_app quarvel_test_game quarvel_datagen)
if(TARGET test_e2e AND TARGET sample_assets)
  add_dependencies(test_e2e sample_assets)
endif()
