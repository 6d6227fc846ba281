quarvel_test_dir(test_app ${CMAKE_CURRENT_LIST_DIR} LIBS quarvel_app quarvel_test_engine)

# The game starts headless, runs a few frames and ends cleanly.
if(TARGET vextorra)
  add_test(NAME vextorra_smoke COMMAND vextorra --frames 5 --headless)
  set_tests_properties(vextorra_smoke PROPERTIES
    ENVIRONMENT "XDG_DATA_HOME=${PROJECT_BINARY_DIR}/smoke-home;SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=disk;SDL_DISKAUDIOFILE=/dev/null;SDL_DISKAUDIODELAY=0"
    TIMEOUT 60)
endif()

# The start-up failure cases run the game itself, from folders under the build tree
# (so that it can be hard-linked beside each case's data).
if(TARGET vextorra AND TARGET test_app)
  add_dependencies(test_app vextorra)
  file(MAKE_DIRECTORY ${PROJECT_BINARY_DIR}/startup-cases)
  target_compile_definitions(test_app PRIVATE VEXTORRA_PATH="$<TARGET_FILE:vextorra>"
                                              QUARVEL_CASE_ROOT="${PROJECT_BINARY_DIR}/startup-cases")
endif()

# The window tests talk to an X server of their own as a second client.
if(TARGET test_app)
  set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/WindowLossTest.cpp PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
  find_package(X11)
  if(X11_FOUND)
    target_link_libraries(test_app PRIVATE X11::X11)
    target_compile_definitions(test_app PRIVATE QUARVEL_TEST_X11)
  endif()
endif()
