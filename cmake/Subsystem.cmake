# Precompiled header of the test programs. Every test file parses GoogleTest
# and much of the standard library, so every test program reuses one
# precompiled header, built once by a tiny host program of its own (GCC uses a precompiled header only with the same code model, so the
# host is an executable like the test programs). New suites and files need
# nothing here. The libraries compile without one: loading a precompiled
# standard library cost their small files more than it saved.
option(VESKARA_PCH "Precompile the headers common to the test programs" ON)

# ccache caches a file compiled with a precompiled header only when told that
# the header's macros and time stamps need not be compared.
if(VESKARA_PCH AND CMAKE_CXX_COMPILER_LAUNCHER MATCHES "ccache")
  set(CMAKE_CXX_COMPILER_LAUNCHER env CCACHE_SLOPPINESS=pch_defines,time_macros
      ${CMAKE_CXX_COMPILER_LAUNCHER})
endif()

if(VESKARA_PCH AND VESKARA_BUILD_TESTS)
  set(_host ${CMAKE_BINARY_DIR}/pch/test_pch_host.cpp)
  if(NOT EXISTS ${_host})
    file(WRITE ${_host} "int main() { return 0; }\n")
  endif()
  add_executable(veskara_pch_test ${_host})
  target_link_libraries(veskara_pch_test PRIVATE GTest::gtest GTest::gmock)
  veskara_warnings(veskara_pch_test)
  target_precompile_headers(veskara_pch_test PRIVATE
    <gtest/gtest.h> <gmock/gmock.h>
    <algorithm> <atomic> <cstdint> <filesystem> <functional> <map> <memory> <set>
    <string> <string_view> <thread> <vector>)
endif()

# Unity batches: each test program and library compiles its files in batches
# of VESKARA_UNITY_BATCH, so the headers and the templates they instantiate
# (GoogleTest, the standard library) are compiled once per batch rather than
# once per file; on two cores that roughly halves the test command's build.
# It asks one thing of the code: names local to a file (anonymous namespace,
# `static`, file-scope `using namespace`) must be unique within its program or
# library. A file that cannot follow that opts out in its folder's
# CMakeLists.txt with
#   set_source_files_properties(File.cpp PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
# -DVESKARA_UNITY_BATCH=0 puts each target in one batch and so shows every
# clash at once; -DVESKARA_UNITY=OFF compiles file by file.
option(VESKARA_UNITY "Compile the libraries and test programs in unity batches" ON)
set(VESKARA_UNITY_BATCH 8 CACHE STRING "Files per unity batch (0: one batch per target)")

function(veskara_unity target)
  if(VESKARA_UNITY)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON
                          UNITY_BUILD_BATCH_SIZE ${VESKARA_UNITY_BATCH})
  endif()
endfunction()

function(veskara_test_pch target)
  if(TARGET veskara_pch_test)
    target_precompile_headers(${target} REUSE_FROM veskara_pch_test)
  endif()
endfunction()

# veskara_subsystem(<name> DEPENDS <targets...> [PUBLIC_LIBS <libs...>])
#
# One static library per subsystem folder. Sources are picked up from the
# folder (and its sub-folders) so that adding a file needs no list edit; the
# DEPENDS list is the only place that states which lower layers a subsystem
# may use, and the build refuses includes of anything not linked.
function(veskara_subsystem name)
  cmake_parse_arguments(ARG "" "" "DEPENDS;PUBLIC_LIBS;PRIVATE_LIBS" ${ARGN})
  file(GLOB_RECURSE _sources CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  list(FILTER _sources INCLUDE REGEX "\\.cpp$")
  if(NOT _sources)
    # A subsystem whose first sources have not arrived yet.
    add_library(veskara_${name} INTERFACE)
    target_include_directories(veskara_${name} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(veskara_${name} INTERFACE ${ARG_DEPENDS} ${ARG_PUBLIC_LIBS})
    return()
  endif()
  file(GLOB_RECURSE _sources CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  add_library(veskara_${name} STATIC ${_sources})
  target_include_directories(veskara_${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(veskara_${name} PUBLIC ${ARG_DEPENDS} ${ARG_PUBLIC_LIBS}
                        PRIVATE ${ARG_PRIVATE_LIBS})
  veskara_warnings(veskara_${name})
  veskara_unity(veskara_${name})
endfunction()

# Each test program is registered with CTest as a few shards (GoogleTest's
# own sharding) rather than one process per case: under the sanitizers a
# process start costs about as much as a typical case, so per-case processes
# made the test run as long as the build. Shards keep ctest -j busy; a single
# case runs with `test_<name> --gtest_filter=...`.
set(VESKARA_TEST_SHARDS 4 CACHE STRING "CTest shards per test program")

function(veskara_add_sharded_test target)
  math(EXPR _last "${VESKARA_TEST_SHARDS} - 1")
  foreach(_shard RANGE ${_last})
    add_test(NAME ${target}.${_shard} COMMAND ${target})
    set_tests_properties(${target}.${_shard} PROPERTIES
      ENVIRONMENT "GTEST_TOTAL_SHARDS=${VESKARA_TEST_SHARDS};GTEST_SHARD_INDEX=${_shard}"
      TIMEOUT 1200)
  endforeach()
endfunction()

# veskara_test_suite(<name> SOURCES_DIR <dir> LIBS <targets...>)
# One GoogleTest program per tested subsystem. A `driver/` sub-folder holds
# the entry of a helper program that the suite's tests start as a child.
function(veskara_test_suite name)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  file(GLOB_RECURSE _sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  list(FILTER _sources EXCLUDE REGEX "/driver/")
  if(NOT _sources)
    return()
  endif()
  add_executable(test_${name} ${_sources})
  target_link_libraries(test_${name} PRIVATE ${ARG_LIBS} veskara_test_support)
  # Fixtures shared by several concept folders are included from the suite root.
  target_include_directories(test_${name} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
  veskara_warnings(test_${name})
  veskara_test_pch(test_${name})
  veskara_unity(test_${name})
  veskara_add_sharded_test(test_${name})
endfunction()

macro(veskara_subdirectory_if_present dir)
  if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/CMakeLists.txt)
    add_subdirectory(${dir})
  endif()
endmacro()

# veskara_game_library(FOLDERS <folders...> DEPENDS <targets...> [PRIVATE_LIBS <libs...>])
#
# The game's subsystems call one another in both directions (the live world
# is reached through the GameManager from everywhere), so they form one
# library, `veskara_game`, with one folder per subsystem under src/. Sources
# are picked up from the folders; a folder's `program/` sub-folder holds a
# program's entry and stays out of the library.
function(veskara_game_library)
  cmake_parse_arguments(ARG "" "" "FOLDERS;DEPENDS;PRIVATE_LIBS" ${ARGN})
  set(_sources)
  foreach(_folder ${ARG_FOLDERS})
    file(GLOB_RECURSE _found CONFIGURE_DEPENDS
         ${CMAKE_CURRENT_SOURCE_DIR}/${_folder}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/${_folder}/*.h)
    list(FILTER _found EXCLUDE REGEX "/program/")
    list(APPEND _sources ${_found})
  endforeach()
  add_library(veskara_game STATIC ${_sources})
  target_include_directories(veskara_game PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(veskara_game PUBLIC ${ARG_DEPENDS} PRIVATE ${ARG_PRIVATE_LIBS})
  veskara_warnings(veskara_game)
  veskara_unity(veskara_game)
endfunction()
