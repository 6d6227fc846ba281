# The services on a bare engine with their records in a temporary folder, for
# the tests of the flow, the services and the behaviours.
add_library(quarvel_test_game_services STATIC ${CMAKE_CURRENT_LIST_DIR}/ServicesFixture.cpp)
target_link_libraries(quarvel_test_game_services PUBLIC quarvel_game quarvel_test_engine GTest::gtest nlohmann_json::nlohmann_json)
