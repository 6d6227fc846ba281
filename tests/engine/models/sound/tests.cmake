quarvel_test_dir(test_engine_models_sound ${CMAKE_CURRENT_LIST_DIR} LIBS quarvel_engine)
# The Ogg Vorbis encoder of the sample data generator makes the test's music.
if(TARGET test_engine_models_sound)
  target_link_libraries(test_engine_models_sound PRIVATE quarvel_datagen)
endif()
