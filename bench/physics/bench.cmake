add_executable(bench_physics ${CMAKE_CURRENT_LIST_DIR}/PhysicsBench.cpp)
target_link_libraries(bench_physics PRIVATE quarvel_engine benchmark::benchmark)
