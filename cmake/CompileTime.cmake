# Two ways the build spends less compile time on the same text.
#
# Precompiled headers: the standard library, GLM and GoogleTest headers that nearly every file
# includes are parsed once per library, and once for all the test programs, instead of once per
# file. DH_PCH=OFF builds without them (to check that a file includes what it uses).
option(DH_PCH "Precompile the standard library, GLM and GoogleTest headers" ON)

set(DH_PCH_STD <algorithm> <array> <atomic> <chrono> <cmath> <cstdint> <filesystem> <fstream> <functional>
    <limits> <map> <memory> <mutex> <optional> <set> <sstream> <stdexcept> <string> <string_view> <thread>
    <unordered_map> <utility> <vector>)
set(DH_PCH_GLM <glm/glm.hpp> <glm/gtc/quaternion.hpp> <glm/gtc/matrix_transform.hpp>)

# dh_precompile(target [GLM] [GTEST]): its own precompiled header; dh_precompile(target REUSE other):
# the one of `other`, whose flags it must share (the compiler reads the header text otherwise).
function(dh_precompile target)
  cmake_parse_arguments(A "GLM;GTEST" "REUSE" "" ${ARGN})
  if(NOT DH_PCH)
    return()
  endif()
  if(A_REUSE)
    target_precompile_headers(${target} REUSE_FROM ${A_REUSE})
    return()
  endif()
  set(headers ${DH_PCH_STD})
  if(A_GLM)
    list(APPEND headers ${DH_PCH_GLM})
  endif()
  if(A_GTEST)
    list(APPEND headers <gtest/gtest.h>)
  endif()
  target_precompile_headers(${target} PRIVATE ${headers})
endfunction()

# A target that holds a precompiled header for others to reuse: an empty object library with the
# flags of what links `deps`.
function(dh_precompiled_holder name)
  cmake_parse_arguments(A "GLM;GTEST" "" "DEPS" ${ARGN})
  if(NOT DH_PCH)
    return()
  endif()
  set(source ${CMAKE_BINARY_DIR}/${name}.cpp)
  if(NOT EXISTS ${source})
    file(WRITE ${source} "")
  endif()
  add_library(${name} OBJECT ${source})
  target_link_libraries(${name} PRIVATE ${A_DEPS})
  dh_warnings(${name})
  set(flags)
  if(A_GLM)
    list(APPEND flags GLM)
  endif()
  if(A_GTEST)
    list(APPEND flags GTEST)
  endif()
  dh_precompile(${name} ${flags})
endfunction()

# Unity builds of the test programs: a program's test files compiled eight to a translation unit, so the
# headers and the templates they share are compiled once per batch. Names a test file keeps to itself
# (anonymous namespace, static) then meet the other files of its batch: give them distinct names, or list
# a file that cannot in DH_UNITY_ALONE (tests/CMakeLists.txt). DH_UNITY=OFF compiles every file alone.
option(DH_UNITY "Compile the test files of a program in batches" ON)

function(dh_unity target)
  if(DH_UNITY)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
  endif()
endfunction()
