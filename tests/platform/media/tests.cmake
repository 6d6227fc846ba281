quarvel_test_dir(test_platform_media ${CMAKE_CURRENT_LIST_DIR} LIBS quarvel_platform)
if(TARGET test_platform_media)
  # The Ogg Vorbis encoder of the sample data generator makes the music the
  # looped-music test compares with the mixer's stream.
  target_link_libraries(test_platform_media PRIVATE quarvel_datagen)
endif()
