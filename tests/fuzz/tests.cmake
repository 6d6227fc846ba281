# Structure-aware fuzzing of every reader of outside input, in its own program:
# it replaces the global allocator (and malloc) to catch any single request over its bound.
quarvel_test_dir(test_fuzz ${CMAKE_CURRENT_LIST_DIR} LIBS quarvel_engine quarvel_test_engine quarvel_datagen)
if(TARGET test_fuzz)
  set_tests_properties(test_fuzz PROPERTIES TIMEOUT 900)
  # The command-line cases run the game in its build folder.
  target_compile_definitions(test_fuzz PRIVATE QUARVEL_GAME_DIR="$<TARGET_FILE_DIR:vextorra>")
  add_dependencies(test_fuzz vextorra)
endif()
