# Compiles every header of the checked folders on its own: a translation unit
# holding only `#include "that/header.h"`, with the flags of the header's
# library, through -fsyntax-only; a warning fails it as an error does. Run by CTest as test_headers:
#   cmake -DSETTINGS=<build>/header_check/settings.cmake -P cmake/CheckHeaders.cmake
# The settings and the flags of each folder are written at generate time
# (cmake/HeaderCheck.cmake); the headers are found here, at each run.

cmake_minimum_required(VERSION 3.25)

if(NOT SETTINGS OR NOT EXISTS "${SETTINGS}")
  message(FATAL_ERROR "CheckHeaders: no settings file (-DSETTINGS=...)")
endif()
include("${SETTINGS}")

# One argument for /bin/sh, then for Ninja.
function(hc_shell_word out word)
  if(NOT word MATCHES "^[A-Za-z0-9_./=+:,@%-]+$")
    string(REPLACE "'" "'\\''" word "${word}")
    set(word "'${word}'")
  endif()
  string(REPLACE "$" "$$" word "${word}")
  set(${out} "${word}" PARENT_SCOPE)
endfunction()

# A path in a Ninja build line.
function(hc_ninja_path out path)
  string(REPLACE "$" "$$" path "${path}")
  string(REPLACE " " "$ " path "${path}")
  string(REPLACE ":" "$:" path "${path}")
  set(${out} "${path}" PARENT_SCOPE)
endfunction()

function(hc_join out)
  set(text "")
  foreach(word ${ARGN})
    hc_shell_word(word "${word}")
    string(APPEND text " ${word}")
  endforeach()
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

hc_join(compiler ${HC_COMPILER})
hc_join(common ${HC_FLAGS})

set(ninja "ninja_required_version = 1.5\n\n")
set(count 0)
foreach(folder ${HC_FOLDERS})
  string(MAKE_C_IDENTIFIER "${folder}" id)
  # The folder's library flags: "I <dir>", "D <definition>", "O <option>".
  file(STRINGS "${HC_WORK_DIR}/flags-${id}.txt" lines)
  set(flags)
  set(seen)
  foreach(line ${lines})
    if(line IN_LIST seen)
      continue()
    endif()
    list(APPEND seen "${line}")
    string(SUBSTRING "${line}" 0 1 tag)
    string(SUBSTRING "${line}" 2 -1 value)
    if(tag STREQUAL "I" AND value IN_LIST HC_IMPLICIT_INCLUDES)
      # The compiler's own folders stay in its own order (#include_next).
    elseif(tag STREQUAL "I")
      # The project's own folders are ours; every other is a library's.
      cmake_path(IS_PREFIX HC_SOURCE_DIR "${value}" NORMALIZE ours)
      cmake_path(IS_PREFIX HC_BINARY_DIR "${value}" NORMALIZE built)
      if(ours OR built)
        list(APPEND flags "-I${value}")
      else()
        list(APPEND flags -isystem "${value}")
      endif()
    elseif(value STREQUAL "-Wno-subobject-linkage")
      # A warning only the unity batches set off: headers alone are checked
      # with it on, and both builds share the compiler cache.
    elseif(tag STREQUAL "D")
      list(APPEND flags "-D${value}")
    else()
      list(APPEND flags "${value}")
    endif()
  endforeach()
  hc_join(flags ${flags})
  string(APPEND ninja
    "rule check_${id}\n"
    "  command = {${compiler}${common}${flags} -Werror -fsyntax-only -MD -MF $out.d -MT $out $in && touch $out; }"
    " || { echo \"header_check: $header does not compile on its own\"; exit 1; }\n"
    "  depfile = $out.d\n"
    "  deps = gcc\n"
    "  description = $header\n\n")

  file(GLOB_RECURSE headers RELATIVE "${HC_SOURCE_DIR}" "${HC_SOURCE_DIR}/${folder}/*.h")
  list(SORT headers)
  foreach(header ${headers})
    set(unit "${HC_WORK_DIR}/tu/${header}.cpp")
    if(NOT EXISTS "${unit}")
      file(WRITE "${unit}" "#include \"${header}\"\n")
    endif()
    hc_ninja_path(in "tu/${header}.cpp")
    hc_ninja_path(out "ok/${header}.ok")
    string(APPEND ninja "build ${out}: check_${id} ${in}\n  header = ${header}\n")
    math(EXPR count "${count} + 1")
  endforeach()
  string(APPEND ninja "\n")
endforeach()

# Written only when it changes, so that Ninja's own state stays put.
set(file "${HC_WORK_DIR}/build.ninja")
set(old "")
if(EXISTS "${file}")
  file(READ "${file}" old)
endif()
if(NOT old STREQUAL ninja)
  file(WRITE "${file}" "${ninja}")
endif()

execute_process(
  COMMAND "${HC_NINJA}" -C "${HC_WORK_DIR}" -k 0 -j "${HC_JOBS}" --quiet
  RESULT_VARIABLE result
  OUTPUT_VARIABLE output
  ERROR_VARIABLE output)

if(result EQUAL 0)
  message(STATUS "header_check: ${count} headers compile on their own")
  return()
endif()
message("${output}")
# The lines the failed commands printed (not the echoed commands themselves).
string(REGEX MATCHALL "\nheader_check: [^\n]* does not compile on its own" failed "\n${output}")
list(TRANSFORM failed REPLACE "^\nheader_check: (.*) does not compile on its own$" "  \\1")
list(LENGTH failed failures)
list(JOIN failed "\n" failed)
if(failures EQUAL 0)
  message(FATAL_ERROR "header_check: Ninja failed (${result})")
endif()
message(FATAL_ERROR "${failures} of ${count} headers do not compile on their own:\n${failed}")
