# The logo, the title menu and its buttons, played on the game's data as the
# game starts; the calibration's button captions are read against the
# generator's painting.
quarvel_test_dir(test_game_menus ${CMAKE_CURRENT_LIST_DIR} LIBS quarvel_test_game quarvel_test_game_services
  quarvel_datagen)
if(TARGET test_game_menus AND TARGET sample_assets)
  add_dependencies(test_game_menus sample_assets)
endif()
