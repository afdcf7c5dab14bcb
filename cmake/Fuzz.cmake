# The fuzz targets (tests/fuzz) need clang's libFuzzer, so they are a build of their own, driven
# from here when clang is installed: built with the rest, and each run by ctest for a few seconds
# (label "fuzz"). scripts/fuzz.sh runs one for longer.
option(DH_FUZZ "Build and run the fuzz targets when clang is installed" ON)
find_program(DH_CLANG NAMES clang)
find_program(DH_CLANGXX NAMES clang++)
if(NOT DH_FUZZ OR NOT DH_CLANG OR NOT DH_CLANGXX)
  if(DH_FUZZ)
    message(STATUS "clang not found: the fuzz targets are not built")
  endif()
  return()
endif()

include(ExternalProject)
include(${CMAKE_SOURCE_DIR}/tests/fuzz/targets.cmake)
set(DH_FUZZ_BUILD ${CMAKE_BINARY_DIR}/fuzz)
ExternalProject_Add(dh_fuzz
  SOURCE_DIR ${CMAKE_SOURCE_DIR}/tests/fuzz
  BINARY_DIR ${DH_FUZZ_BUILD}
  # -O1 -g1, as the sanitizer build: the bounded runs take a second or two either way, and the
  # default -O2 -g compiles a third slower (scripts/fuzz.sh, for long runs, keeps it).
  CMAKE_ARGS -DCMAKE_C_COMPILER=${DH_CLANG} -DCMAKE_CXX_COMPILER=${DH_CLANGXX} -DCMAKE_BUILD_TYPE=RelWithDebInfo
             "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O1 -g1" "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -g1"
  BUILD_ALWAYS ON
  INSTALL_COMMAND "")

list(LENGTH DH_FUZZ_TARGETS n)
math(EXPR last "${n} - 1")
foreach(i RANGE 0 ${last} 2)
  math(EXPR j "${i} + 1")
  list(GET DH_FUZZ_TARGETS ${i} target)
  list(GET DH_FUZZ_TARGETS ${j} runs)
  add_test(NAME fuzz.${target}
           COMMAND ${CMAKE_COMMAND} -DFUZZER=${DH_FUZZ_BUILD}/${target} -DSEEDS=${CMAKE_SOURCE_DIR}/tests/fuzz/corpus/${target}
                   -DRUNS=${runs} -DWORK=${CMAKE_BINARY_DIR}/fuzz-runs/${target} -P ${CMAKE_SOURCE_DIR}/tests/fuzz/run_bounded.cmake)
  set_tests_properties(fuzz.${target} PROPERTIES LABELS fuzz TIMEOUT 300)
endforeach()
