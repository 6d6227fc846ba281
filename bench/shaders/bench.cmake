add_executable(bench_shaders ${CMAKE_CURRENT_LIST_DIR}/ShaderBench.cpp)
target_link_libraries(bench_shaders PRIVATE quarvel_engine benchmark::benchmark)
