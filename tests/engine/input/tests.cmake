# Keys, controls, gamepads and the on-screen joystick.
quarvel_test_dir(test_engine_input ${CMAKE_CURRENT_LIST_DIR} LIBS quarvel_engine quarvel_test_engine)
