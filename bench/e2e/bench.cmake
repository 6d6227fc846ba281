# A long run of the game's physics scene, watching its memory (not a timed test).
add_executable(bench_e2e_soak ${CMAKE_CURRENT_LIST_DIR}/SoakBench.cpp)
target_link_libraries(bench_e2e_soak PRIVATE quarvel_test_game benchmark::benchmark)
# The generated sample data of this build, unless QUARVEL_BINARY_DIR names another.
target_compile_definitions(bench_e2e_soak PRIVATE QUARVEL_BUILD_DIR="${PROJECT_BINARY_DIR}")
# The heaviest sample scene's frame at 1920 x 1080 on the offscreen GL context.
add_executable(bench_scene_frame ${CMAKE_CURRENT_LIST_DIR}/SceneFrameBench.cpp)
target_link_libraries(bench_scene_frame PRIVATE quarvel_test_game benchmark::benchmark)
target_compile_definitions(bench_scene_frame PRIVATE QUARVEL_BUILD_DIR="${PROJECT_BINARY_DIR}")
cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL _quarvel_soak_needs_assets)
function(_quarvel_soak_needs_assets)
  if(TARGET sample_assets)
    add_dependencies(bench_e2e_soak sample_assets)
    add_dependencies(bench_scene_frame sample_assets)
  endif()
endfunction()
