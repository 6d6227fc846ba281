# The bare window the game's start-up is measured against, and the preloaded
# timer of the first swap (bench/startup/first-frame runs them).
if(NOT TARGET PkgConfig::EPOXY)
  pkg_check_modules(EPOXY REQUIRED IMPORTED_TARGET epoxy)
endif()
add_executable(bare_window ${CMAKE_CURRENT_LIST_DIR}/BareWindow.cpp)
target_link_libraries(bare_window PRIVATE SDL2::SDL2 PkgConfig::EPOXY)
add_library(first_swap SHARED ${CMAKE_CURRENT_LIST_DIR}/FirstSwap.cpp)
target_link_libraries(first_swap PRIVATE SDL2::SDL2 PkgConfig::EPOXY ${CMAKE_DL_LIBS})
set_target_properties(first_swap PROPERTIES UNITY_BUILD OFF)
