quarvel_test_dir(test_app ${CMAKE_CURRENT_LIST_DIR} LIBS quarvel_app quarvel_test_engine)

# The game starts headless, runs a few frames and ends cleanly.
if(TARGET vextorra)
  add_test(NAME vextorra_smoke COMMAND vextorra --frames 5 --headless)
  set_tests_properties(vextorra_smoke PROPERTIES
    ENVIRONMENT "XDG_DATA_HOME=${PROJECT_BINARY_DIR}/smoke-home;SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=disk;SDL_DISKAUDIOFILE=/dev/null;SDL_DISKAUDIODELAY=0"
    TIMEOUT 60)
endif()
