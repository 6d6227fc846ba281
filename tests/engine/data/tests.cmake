quarvel_test_dir(test_engine_data ${CMAKE_CURRENT_LIST_DIR} LIBS quarvel_engine quarvel_test_engine)
if(TARGET test_engine_data)
  # The Ogg Vorbis encoder of the sample data generator makes the sound test's music.
  target_link_libraries(test_engine_data PRIVATE quarvel_datagen)
  # The sample data tests read the generated data.
  if(TARGET sample_assets)
    add_dependencies(test_engine_data sample_assets)
  endif()
endif()
