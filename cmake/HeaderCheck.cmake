# The test that compiles every header on its own (test_headers).
#
# Each folder is compiled with the include folders, definitions and options of
# the library that holds it, written here at generate time; the headers
# themselves are found when the test runs (cmake/CheckHeaders.cmake), so the
# check follows files that move without a new configure. It compiles with
# -fsyntax-only through a small Ninja build of its own in header_check/, so a
# later run checks again only the headers whose includes changed.

set(QUARVEL_HEADER_CHECK_JOBS 2 CACHE STRING "Compilers test_headers runs at once")

function(quarvel_header_check)
  if(CMAKE_GENERATOR MATCHES "Ninja")
    set(ninja ${CMAKE_MAKE_PROGRAM})
  else()
    find_program(QUARVEL_NINJA NAMES ninja ninja-build)
    set(ninja ${QUARVEL_NINJA})
  endif()
  if(NOT ninja)
    message(STATUS "No Ninja found: test_headers is left out")
    return()
  endif()
  set(work ${PROJECT_BINARY_DIR}/header_check)
  # Folder, then the targets whose flags its headers are compiled with.
  set(folders
    "runtime=quarvel_runtime"
    "platform=quarvel_platform"
    "engine=quarvel_engine"
    "game=quarvel_game"
    "app=quarvel_app"
    "tests/support=quarvel_test_main,quarvel_test_game,quarvel_test_engine")
  set(checked)
  foreach(entry ${folders})
    string(REPLACE "=" ";" entry "${entry}")
    list(GET entry 0 folder)
    list(GET entry 1 targets)
    string(REPLACE "," ";" targets "${targets}")
    set(content "")
    set(first "")
    foreach(t ${targets})
      if(NOT TARGET ${t})
        continue()
      endif()
      get_target_property(type ${t} TYPE)
      if(type STREQUAL "INTERFACE_LIBRARY")
        set(prefix INTERFACE_)
      else()
        set(prefix "")
        if(NOT first)
          set(first ${t})
        endif()
      endif()
      foreach(kind I:INCLUDE_DIRECTORIES D:COMPILE_DEFINITIONS O:COMPILE_OPTIONS)
        string(REPLACE ":" ";" kind "${kind}")
        list(GET kind 0 tag)
        list(GET kind 1 prop)
        set(value "$<TARGET_PROPERTY:${t},${prefix}${prop}>")
        string(APPEND content "$<$<BOOL:${value}>:${tag} $<JOIN:${value},\n${tag} >\n>")
      endforeach()
    endforeach()
    if(NOT content)
      continue()
    endif()
    string(MAKE_C_IDENTIFIER "${folder}" id)
    if(first)
      file(GENERATE OUTPUT ${work}/flags-${id}.txt CONTENT "${content}" TARGET ${first})
    else()
      file(GENERATE OUTPUT ${work}/flags-${id}.txt CONTENT "${content}")
    endif()
    list(APPEND checked ${folder})
  endforeach()

  string(TOUPPER "${CMAKE_BUILD_TYPE}" config)
  if(CMAKE_CXX_EXTENSIONS)
    set(std ${CMAKE_CXX${CMAKE_CXX_STANDARD}_EXTENSION_COMPILE_OPTION})
  else()
    set(std ${CMAKE_CXX${CMAKE_CXX_STANDARD}_STANDARD_COMPILE_OPTION})
  endif()
  separate_arguments(base UNIX_COMMAND "${CMAKE_CXX_FLAGS} ${CMAKE_CXX_FLAGS_${config}}")
  set(settings "")
  foreach(var SOURCE_DIR BINARY_DIR)
    string(APPEND settings "set(HC_${var} [==[${PROJECT_${var}}]==])\n")
  endforeach()
  string(APPEND settings
    "set(HC_WORK_DIR [==[${work}]==])\n"
    "set(HC_FOLDERS [==[${checked}]==])\n"
    "set(HC_COMPILER [==[${CMAKE_CXX_COMPILER_LAUNCHER};${CMAKE_CXX_COMPILER}]==])\n"
    "set(HC_FLAGS [==[${std};${base}]==])\n"
    "set(HC_IMPLICIT_INCLUDES [==[${CMAKE_CXX_IMPLICIT_INCLUDE_DIRECTORIES}]==])\n"
    "set(HC_NINJA [==[${ninja}]==])\n"
    "set(HC_JOBS [==[${QUARVEL_HEADER_CHECK_JOBS}]==])\n")
  file(GENERATE OUTPUT ${work}/settings.cmake CONTENT "${settings}")

  add_test(NAME test_headers
    COMMAND ${CMAKE_COMMAND} -DSETTINGS=${work}/settings.cmake -P ${PROJECT_SOURCE_DIR}/cmake/CheckHeaders.cmake)
  set_tests_properties(test_headers PROPERTIES PROCESSORS ${QUARVEL_HEADER_CHECK_JOBS})
endfunction()
