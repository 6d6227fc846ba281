add_executable(bench_display ${CMAKE_CURRENT_LIST_DIR}/DisplayBench.cpp)
target_link_libraries(bench_display PRIVATE quarvel_platform SDL2::SDL2 benchmark::benchmark)
