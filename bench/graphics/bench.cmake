add_executable(bench_transitions ${CMAKE_CURRENT_LIST_DIR}/TransitionBench.cpp)
target_link_libraries(bench_transitions PRIVATE quarvel_engine SDL2::SDL2 benchmark::benchmark)
