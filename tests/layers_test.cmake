# Runs layers.cmake on a small tree with one include up a layer, one across a layer, a folder with
# no layer and includes that are allowed, and fails unless exactly the first three are reported.
# Run as: cmake -DSOURCE_DIR=<repo> -P layers_test.cmake
cmake_minimum_required(VERSION 3.20)
execute_process(COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${SOURCE_DIR}/tests/data/layers
                        -P ${SOURCE_DIR}/tests/layers.cmake
                RESULT_VARIABLE rc ERROR_VARIABLE out OUTPUT_VARIABLE out)
if(rc EQUAL 0)
  message(FATAL_ERROR "the layer check passed a tree with includes up and across a layer")
endif()
foreach(expected "src/geometry/up.h" "src/canvas/gui/beside.cpp" "src/stray: a folder with no layer")
  string(FIND "${out}" "${expected}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the layer check did not report ${expected}:\n${out}")
  endif()
endforeach()
foreach(allowed "down.cpp" "own.h")
  string(FIND "${out}" "${allowed}" at)
  if(NOT at EQUAL -1)
    message(FATAL_ERROR "the layer check reported an allowed include (${allowed}):\n${out}")
  endif()
endforeach()
