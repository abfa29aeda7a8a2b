# pelorin_library(<name> [DEPS <targets>...]): one static library from the .cpp files of
# the current folder and, when given, of SUBDIRS.
function(pelorin_library name)
  cmake_parse_arguments(ARG "" "" "DEPS;SUBDIRS" ${ARGN})
  set(patterns ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  foreach(sub ${ARG_SUBDIRS})
    list(APPEND patterns ${CMAKE_CURRENT_SOURCE_DIR}/${sub}/*.cpp)
  endforeach()
  file(GLOB sources CONFIGURE_DEPENDS ${patterns})
  if(NOT sources)
    # A folder whose first sources have not landed yet.
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${CMAKE_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
    return()
  endif()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  pelorin_use_pch(${name} pelorin_pch_libraries)
endfunction()

# pelorin_tests(<name> [DEPS <targets>...]): one GoogleTest program from the .cpp files
# of the current folder, registered with ctest. Run by ctest, every test reaches this machine
# only (PELORIN_LOOPBACK_ONLY, platform/net/Loopback.h).
function(pelorin_tests name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT sources)
    return()  # a folder whose tests have not landed yet
  endif()
  add_executable(${name} ${sources})
  # Above the platform every program fails on a fault the log mask counted.
  if(NOT name MATCHES "^pelorin_platform_")
    target_sources(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests/support/core/MaskFaults.cpp)
  endif()
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} pelorin_test_support GTest::gtest GTest::gtest_main)
  pelorin_use_pch(${name} pelorin_pch_tests)
  include(GoogleTest)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 120 ENVIRONMENT PELORIN_LOOPBACK_ONLY=1)
endfunction()

# Precompiled headers (PELORIN_PCH, clang only): one set for the libraries, one with GoogleTest
# for the test programs, each built once by a target of its own and reused by every other.
# pelorin_pch(<name> [DEPS <targets>...] HEADERS <headers>...): the target that builds a set,
# with the compile options of the folder it is made in (the set's users must have the same).
function(pelorin_pch name)
  cmake_parse_arguments(ARG "" "" "DEPS;HEADERS" ${ARGN})
  if(NOT PELORIN_PCH OR NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    return()
  endif()
  file(CONFIGURE OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/${name}.cpp
       CONTENT "// Builds the precompiled headers the other targets reuse.\n")
  add_library(${name} OBJECT ${CMAKE_CURRENT_BINARY_DIR}/${name}.cpp)
  target_link_libraries(${name} PRIVATE ${ARG_DEPS})
  target_precompile_headers(${name} PRIVATE ${ARG_HEADERS})
  # ccache answers a build from its own precompiled headers only when they carry no time stamp.
  target_compile_options(${name} PRIVATE -Xclang -fno-pch-timestamp)
endfunction()

# The standard headers most sources include, and the JSON library behind most of them.
set(pelorin_pch_headers <algorithm> <chrono> <cstdint> <cstdlib> <filesystem> <fstream> <functional>
    <map> <memory> <mutex> <optional> <string> <string_view> <thread> <vector> <nlohmann/json.hpp>)

# pelorin_use_pch(<target> <set>): <target> compiles with the set's precompiled headers.
function(pelorin_use_pch target set)
  if(TARGET ${set})
    target_precompile_headers(${target} REUSE_FROM ${set})
    target_compile_options(${target} PRIVATE -Xclang -fno-pch-timestamp)
  endif()
endfunction()
