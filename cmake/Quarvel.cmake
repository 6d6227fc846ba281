# Helpers shared by the project's CMake files.

# quarvel_library(NAME DIRS ... LIBS ... PRIVATE_LIBS ...): a static library from
# every .cpp under the given folders (globbed, so areas can grow without touching
# a shared list). LIBS are seen by the layers above; PRIVATE_LIBS only by this
# library's own sources.
#
# Every library offers the one source root as its include folder ("engine/...",
# "platform/..."), so CMake cannot keep a layer from naming a header above it:
# tests/LayeringTest.cpp checks that from the include lines.
function(quarvel_library name)
  cmake_parse_arguments(Q "" "" "DIRS;LIBS;PRIVATE_LIBS;PUBLIC_INCLUDE" ${ARGN})
  set(sources)
  foreach(d ${Q_DIRS})
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${d}/*.cpp)
    list(APPEND sources ${found})
  endforeach()
  if(NOT sources)
    # An area with no code yet still offers its dependencies.
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${Q_LIBS})
    return()
  endif()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${Q_LIBS})
  if(Q_PRIVATE_LIBS)
    target_link_libraries(${name} PRIVATE ${Q_PRIVATE_LIBS})
  endif()
endfunction()

# quarvel_test_dir(NAME DIR LIBS ...): one GoogleTest executable per test folder,
# registered with CTest as a single test.
function(quarvel_test_dir name dir)
  cmake_parse_arguments(Q "" "" "LIBS" ${ARGN})
  get_filename_component(dir ${dir} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
  file(GLOB found CONFIGURE_DEPENDS ${dir}/*.cpp)
  if(NOT found)
    return()
  endif()
  set_property(GLOBAL APPEND PROPERTY QUARVEL_TEST_DIRS ${dir})
  add_executable(${name} ${found})
  target_link_libraries(${name} PRIVATE quarvel_test_main ${Q_LIBS})
  # The tests' own code is optimised less than the code they test: it runs
  # little, and -O1 compiles a batch of test sources in about 80 % of the time.
  # GCC 12 at -O1 misreads std::variant's members as at -O3 (see the top file).
  target_compile_options(${name} PRIVATE
    $<$<CONFIG:RelWithDebInfo>:-O1>
    $<$<AND:$<CXX_COMPILER_ID:GNU>,$<CONFIG:RelWithDebInfo>>:-Wno-maybe-uninitialized>)
  # No environment: the program knows the source and build folders itself
  # (tests/support/main.cpp), so it runs alone exactly as ctest runs it.
  add_test(NAME ${name} COMMAND ${name})
endfunction()
