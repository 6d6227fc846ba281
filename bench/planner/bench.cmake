# The level planner's search on every built-in level (the model only).
add_executable(bench_planner ${CMAKE_CURRENT_LIST_DIR}/PlannerBench.cpp)
target_link_libraries(bench_planner PRIVATE quarvel_planner benchmark::benchmark)
