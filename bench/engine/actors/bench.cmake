add_executable(bench_actor_scene ${CMAKE_CURRENT_LIST_DIR}/ActorSceneBench.cpp)
target_link_libraries(bench_actor_scene PRIVATE quarvel_engine benchmark::benchmark)
