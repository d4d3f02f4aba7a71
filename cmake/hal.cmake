# Helpers shared by the folders.

# Layers point down: machine layer <- core library <- engine <- common <- games. The engine knows
# no game; the strategy game reaches the battle through a hook; the strategy game and the
# role-playing mode share only the common library; the launcher uses only the machine layer.
# HAL_LAYER_<folder> lists the folders that folder's code may include.
set(HAL_LAYERS pc lib engine common strategy battle story title probe viewer launcher)
set(HAL_LAYER_pc pc)
set(HAL_LAYER_lib pc lib)
set(HAL_LAYER_engine pc lib engine)
set(HAL_LAYER_common pc lib engine common)
set(HAL_LAYER_strategy pc lib engine common strategy)
set(HAL_LAYER_battle pc lib engine common strategy battle)
set(HAL_LAYER_story pc lib engine common story)
set(HAL_LAYER_title pc lib engine title)
set(HAL_LAYER_probe pc lib engine common story probe)  # the probe carries the role-playing mode
set(HAL_LAYER_viewer pc lib engine viewer)
set(HAL_LAYER_launcher pc launcher)

# The include root of a layer: a folder of links to the folders it may include, and no others.
function(hal_layer_root layer out)
  if(NOT DEFINED HAL_LAYER_${layer})
    message(FATAL_ERROR "${layer} is not a layer (see HAL_LAYERS in cmake/hal.cmake)")
  endif()
  set(root ${CMAKE_BINARY_DIR}/layers/${layer})
  file(MAKE_DIRECTORY ${root})
  foreach(d ${HAL_LAYER_${layer}})
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${d} ${root}/${d} SYMBOLIC)
  endforeach()
  set(${out} ${root} PARENT_SCOPE)
endfunction()

# Compiles a target as code of a layer (by default the folder it is declared in): an include
# that points up or across does not build. Code outside the layers (tests, tools, benchmarks)
# sees the whole tree.
function(hal_layer target)
  if(ARGC GREATER 1)
    set(layer ${ARGV1})
  else()
    get_filename_component(layer ${CMAKE_CURRENT_SOURCE_DIR} NAME)
  endif()
  hal_layer_root(${layer} root)
  set_property(TARGET ${target} PROPERTY INCLUDE_DIRECTORIES ${root})
endfunction()

# Game code may not reach the host around the machine layer: the forbidden-symbols header is
# forced into every source of the library, and the built archive is checked for host calls.
function(hal_game_code target)
  target_compile_options(${target} PRIVATE -include ${PROJECT_SOURCE_DIR}/pc/forbidden.h)
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "STATIC_LIBRARY")
    add_custom_command(TARGET ${target} POST_BUILD
      COMMAND ${PROJECT_SOURCE_DIR}/cmake/seamcheck.sh $<TARGET_FILE:${target}>
      VERBATIM)
  endif()
endfunction()

# A static library of game code from every .cpp in the folder (and listed subfolders).
function(hal_library target)
  cmake_parse_arguments(A "" "" "DIRS;LIBS" ${ARGN})
  set(globs ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  foreach(d ${A_DIRS})
    list(APPEND globs ${CMAKE_CURRENT_SOURCE_DIR}/${d}/*.cpp)
  endforeach()
  file(GLOB srcs CONFIGURE_DEPENDS ${globs})
  list(FILTER srcs EXCLUDE REGEX "/main_[^/]*\\.cpp$")
  if(NOT srcs)
    set(srcs ${PROJECT_SOURCE_DIR}/cmake/empty.cpp)
  endif()
  add_library(${target} STATIC ${srcs})
  target_link_libraries(${target} PUBLIC ${A_LIBS})
  hal_layer(${target})
  hal_game_code(${target})
endfunction()

# A game library's built-in tables, generated into OUTPUT by GENERATOR (built from
# tables/GENERATOR.cpp) from the text tables of the folder's tables/, which the sample data
# maker reads too. WHAT names them in the build's log.
function(hal_builtin_tables library generator output what)
  add_executable(${generator} tables/${generator}.cpp)
  target_include_directories(${generator} PRIVATE ${PROJECT_SOURCE_DIR}/tools)
  file(GLOB tables CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tables/*.txt)
  add_custom_command(OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/${output}
    COMMAND ${generator} ${CMAKE_CURRENT_SOURCE_DIR}/tables ${CMAKE_CURRENT_BINARY_DIR}/${output}
    DEPENDS ${generator} ${tables}
    COMMENT "Generating ${what}"
    VERBATIM)
  target_sources(${library} PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/${output})
endfunction()

# Every shipped program joins the `programs` target, which ./play builds.
function(hal_add_to_programs t)
  if(NOT TARGET programs)
    add_custom_target(programs)
  endif()
  add_dependencies(programs ${t})
endfunction()

# The core library's `main`, which calls the program's `gmain`: compiled once for every
# program that starts on it.
function(hal_main_entry)
  if(NOT TARGET hal_main_entry)
    add_library(hal_main_entry OBJECT ${PROJECT_SOURCE_DIR}/lib/main_entry.cpp)
    target_link_libraries(hal_main_entry PRIVATE pc)
    hal_layer(hal_main_entry lib)
    hal_game_code(hal_main_entry)
  endif()
endfunction()

# A 32-bit program under its shipped name; its entry is the core library's `main`, which
# calls the program's `gmain`. E.g. hal_program(picview viewer_lib).
function(hal_program name)
  string(REPLACE "." "_" t prog_${name})
  hal_main_entry()
  add_executable(${t} $<TARGET_OBJECTS:hal_main_entry>)
  set_target_properties(${t} PROPERTIES OUTPUT_NAME ${name})
  target_link_libraries(${t} PRIVATE ${ARGN} core pc_frontends)
  hal_layer(${t})
  hal_game_code(${t})
  hal_add_to_programs(${t})
endfunction()

# A 16-bit program (launcher, video fix) with its own main in MAIN_SOURCE.
function(hal_dos_program name main_source)
  string(REPLACE "." "_" t prog_${name})
  add_executable(${t} ${main_source})
  set_target_properties(${t} PROPERTIES OUTPUT_NAME ${name})
  target_link_libraries(${t} PRIVATE ${ARGN} pc_frontends)
  hal_layer(${t})
  hal_game_code(${t})
  hal_add_to_programs(${t})
endfunction()

# Test code is not optimised: the code under test lives in the libraries, built with the
# build's own flags, and optimising GoogleTest's expanded macros was a third of the build.
function(hal_test_flags target)
  target_compile_options(${target} PRIVATE -O0)
  # Test files compile a few at a time (hal_tests), each included into one file like a
  # header, where GCC warns of a fixture in an anonymous namespace that a test derives from.
  target_compile_options(${target} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
endfunction()

# Tests of the current folder that take long: ctest -j starts them first, so that they run
# beside the short ones instead of after them. The names are GoogleTest's (Suite.Name).
function(hal_tests_first)
  set(f ${CMAKE_CURRENT_BINARY_DIR}/tests_first.cmake)
  string(REPLACE ";" " " names "${ARGN}")
  file(WRITE ${f} "set_tests_properties(${names} PROPERTIES COST 1000)\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${f})
endfunction()

# The sample sets the tests read: made afresh by every test run (tests/sampledata.sh), and
# written by nothing else. ./play and the README's commands make and play in build/release/data
# and build/release/storydata, which no test reads.
set(HAL_TEST_DATA_DIR ${CMAKE_BINARY_DIR}/testdata/data)
set(HAL_TEST_STORY_DATA_DIR ${CMAKE_BINARY_DIR}/testdata/storydata)

# One GoogleTest binary per tests folder, <folder>_tests, of every .cpp in the folder (the
# *_test.cpp files and their shared helpers), linked with LIBS: each source is compiled once
# and the folder links once. E.g. hal_tests(core).
function(hal_tests)
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  get_filename_component(folder ${CMAKE_CURRENT_SOURCE_DIR} NAME)
  # GoogleTest's headers are the bulk of every test's compile time: parse them once.
  if(NOT TARGET hal_test_pch)
    add_library(hal_test_pch OBJECT ${PROJECT_SOURCE_DIR}/cmake/empty.cpp)
    target_link_libraries(hal_test_pch PRIVATE pc_frontends GTest::gtest GTest::gmock)
    target_precompile_headers(hal_test_pch PRIVATE <gtest/gtest.h> <gmock/gmock.h>
      <string> <vector> <map> <memory> <functional> <filesystem> <fstream> <sstream>)
    hal_test_flags(hal_test_pch)
  endif()
  set(t ${folder}_tests)
  add_executable(${t} ${srcs})
  hal_test_flags(${t})
  # A few test files to a compile: they share the parse of the project's headers and the
  # instantiation of GoogleTest's templates, most of a test file's compile time.
  set_target_properties(${t} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 4)
  set_target_properties(${t} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/testbin)
  target_link_libraries(${t} PRIVATE ${ARGN} pc_frontends hal_test_support GTest::gtest GTest::gmock
    hal_test_main)
  if("pc_sdl" IN_LIST ARGN)
    # SDL's compile definitions make the shared header unusable: these tests parse their own.
    target_precompile_headers(${t} PRIVATE <gtest/gtest.h> <gmock/gmock.h> <string> <vector>)
  else()
    target_precompile_headers(${t} REUSE_FROM hal_test_pch)
  endif()
  target_compile_definitions(${t} PRIVATE HAL_BIN_DIR="${CMAKE_BINARY_DIR}/bin"
    HAL_DATA_DIR="${HAL_TEST_DATA_DIR}" HAL_STORY_DATA_DIR="${HAL_TEST_STORY_DATA_DIR}"
    HAL_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  if(TARGET hal_window)
    add_dependencies(${t} hal_window hal_tracks)  # the modules the layer may load
  endif()
  gtest_discover_tests(${t} DISCOVERY_TIMEOUT 60
    PROPERTIES FIXTURES_REQUIRED sample_data ENVIRONMENT "PC_FRONTEND=headless")
endfunction()
