# Build helpers shared by every module: one way to declare a library, a test, a benchmark and a fuzzer.

find_package(Threads REQUIRED)
find_package(GTest REQUIRED)
if(QX_BENCH)
  find_package(benchmark REQUIRED)
endif()

find_program(QX_CCACHE ccache)
if(QX_CCACHE)
  set(CMAKE_C_COMPILER_LAUNCHER ${QX_CCACHE})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${QX_CCACHE})
endif()

set(QX_WARNINGS -Wall -Wextra -Wno-unused-parameter)

# mold links in a fifth of ld.bfd's CPU; with over a hundred links that is minutes of a fresh build
# on a small machine. Without it ld.bfd links. The unwinder's search table is where linkers differ:
# some list the empty frame description GCC writes for an empty cold block after the real one at the
# same address, hiding that code from the unwinder (exceptions through it abort). Which of the two
# mold lists first is an accident of its sort, so GCC does not split cold blocks off where mold links;
# qx_unwind_tests checks every linked file for hidden code.
option(QX_MOLD "Link with mold when it is installed" ON)
if(QX_MOLD)
  find_program(QX_MOLD_PROGRAM mold)
  if(QX_MOLD_PROGRAM)
    add_link_options(-fuse-ld=mold)
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
      add_compile_options(-fno-reorder-blocks-and-partition)
    endif()
  endif()
endif()

# Precompiled headers: four shared sets (standard headers; with Qt Widgets; with GoogleTest; with
# both), each compiled once in an object library of its own and reused by every target that asks for
# it, instead of once per target. A precompiled header holds only with the flags it was made with, so
# every target compiles with -fPIC (executables too, in place of -fPIE). A target whose flags still
# differ in a way that matters parses the headers instead, and -Winvalid-pch says so.
set(QX_PCH_STD <algorithm> <array> <atomic> <cstdint> <cstring> <filesystem> <functional> <map> <memory>
               <mutex> <optional> <span> <string> <string_view> <unordered_map> <utility> <variant> <vector>)
set(QX_PCH_QT <QtCore/QObject> <QtCore/QString> <QtWidgets/QWidget>)
set(QX_PCH_TEST <gtest/gtest.h> <gmock/gmock.h>)

find_package(Qt6 REQUIRED COMPONENTS Widgets)

set(QX_PCH_ANCHOR ${CMAKE_BINARY_DIR}/generated/qx_pch_anchor.cpp)
if(NOT EXISTS ${QX_PCH_ANCHOR})
  file(WRITE ${QX_PCH_ANCHOR} "// The one source of the precompiled-header libraries.\n")
endif()

# Test programs' own sources (fixtures and assertions; the code under test is in the libraries)
# compile with -Og: a fifth to a quarter less compile time than -O2, and easier to debug.
set(QX_TEST_OPTIMIZATION -Og)

function(qx_pch_set name)
  cmake_parse_arguments(ARG "TEST" "" "HEADERS;DEPS" ${ARGN})
  add_library(${name} OBJECT EXCLUDE_FROM_ALL ${QX_PCH_ANCHOR})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS})
  if(ARG_TEST)
    target_compile_options(${name} PRIVATE ${QX_TEST_OPTIMIZATION})
  endif()
  target_precompile_headers(${name} PRIVATE ${ARG_HEADERS})
endfunction()

qx_pch_set(qx_pch_std HEADERS ${QX_PCH_STD})
qx_pch_set(qx_pch_qt HEADERS ${QX_PCH_STD} ${QX_PCH_QT} DEPS Qt6::Widgets)
qx_pch_set(qx_pch_test TEST HEADERS ${QX_PCH_STD} ${QX_PCH_TEST} DEPS GTest::gtest GTest::gmock)
qx_pch_set(qx_pch_qt_test TEST HEADERS ${QX_PCH_STD} ${QX_PCH_QT} ${QX_PCH_TEST} DEPS Qt6::Widgets GTest::gtest GTest::gmock)

# qx_pch(<target> <uses Qt> [TEST]): the target reuses the matching set; a Qt target links Qt Widgets,
# whose headers its set holds.
function(qx_pch target qt)
  cmake_parse_arguments(ARG "TEST" "" "" ${ARGN})
  set(set qx_pch)
  if(qt)
    string(APPEND set _qt)
    target_link_libraries(${target} PRIVATE Qt6::Widgets)
  endif()
  if(ARG_TEST)
    string(APPEND set _test)
  elseif(NOT qt)
    string(APPEND set _std)
  endif()
  target_precompile_headers(${target} REUSE_FROM ${set})
endfunction()

# Every target compiles in unity batches (QX_UNITY), so file-local helpers, constants and control
# numbers of one target need names of their own: in a batch two anonymous namespaces are one, and two
# same-named helpers with different parameters quietly become overloads of each other.

# qx_library(<name> STATIC|SHARED|MODULE|INTERFACE SOURCES ... [DEPS ...] [PRIVATE_DEPS ...] [QT] [HIDDEN])
# Headers are included as "<module folder>/<file>.h" from the source root. HIDDEN exports only what
# the library marks for export.
function(qx_library name kind)
  cmake_parse_arguments(ARG "QT;HIDDEN" "" "SOURCES;DEPS;PRIVATE_DEPS" ${ARGN})
  # A module whose sources are all headers so far is an interface library until its first .cpp lands.
  if(kind STREQUAL "INTERFACE" OR (NOT ARG_SOURCES AND kind STREQUAL "STATIC"))
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${CMAKE_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
    return()
  endif()
  add_library(${name} ${kind} ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR}/generated)
  target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
  target_compile_options(${name} PRIVATE ${QX_WARNINGS})
  if(ARG_HIDDEN)
    set_target_properties(${name} PROPERTIES CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
    # clang refuses a precompiled header made with another default visibility.
    if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
      if(ARG_QT)
        target_link_libraries(${name} PRIVATE Qt6::Widgets)
      endif()
      return()
    endif()
  endif()
  qx_pch(${name} "${ARG_QT}")
endfunction()

# qx_sql_scripts(<var> <name> <folder> <resource folder>): a resource file <name>.qrc that compiles
# every *.sql of <folder> in as ":/<resource folder>/<file>.sql"; its path goes to <var>, for the
# SOURCES of a library built with AUTORCC (Q_INIT_RESOURCE(<name>) registers it).
function(qx_sql_scripts var name folder resource_folder)
  file(GLOB scripts CONFIGURE_DEPENDS ${folder}/*.sql)
  list(SORT scripts)
  set(qrc "<RCC>\n  <qresource prefix=\"/\">\n")
  foreach(script IN LISTS scripts)
    get_filename_component(file ${script} NAME)
    string(APPEND qrc "    <file alias=\"${resource_folder}/${file}\">${script}</file>\n")
  endforeach()
  string(APPEND qrc "  </qresource>\n</RCC>\n")
  file(CONFIGURE OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/${name}.qrc CONTENT "${qrc}")
  set(${var} ${CMAKE_CURRENT_BINARY_DIR}/${name}.qrc PARENT_SCOPE)
endfunction()

# qx_program(<name> SOURCES ... [DEPS ...] [QT]): an executable in build/bin.
function(qx_program name)
  cmake_parse_arguments(ARG "QT" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS})
  target_compile_options(${name} PRIVATE ${QX_WARNINGS})
  qx_pch(${name} "${ARG_QT}")
endfunction()

# qx_plugin(<name> SOURCES ... [DEPS ...] [QT] [FOLDER <dir>]): a plug-in library <name>.so in
# build/plugins (or <dir>), and beside it the manifest <name>.qxplugin that qx_plugin_manifest writes
# from the library's own class table after every link. Only the plug-in entries are exported, so the
# plug-in's copies of static libraries and templates never mix with the program's.
set(QX_PLUGIN_DIR ${CMAKE_BINARY_DIR}/plugins)
function(qx_plugin name)
  cmake_parse_arguments(ARG "QT" "FOLDER" "SOURCES;DEPS" ${ARGN})
  set(folder ${QX_PLUGIN_DIR})
  if(ARG_FOLDER)
    set(folder ${ARG_FOLDER})
  endif()
  set(qt)
  if(ARG_QT)
    set(qt QT)
  endif()
  qx_library(${name} MODULE SOURCES ${ARG_SOURCES} DEPS qx_com ${ARG_DEPS} ${qt} HIDDEN)
  set_target_properties(${name} PROPERTIES PREFIX "" LIBRARY_OUTPUT_DIRECTORY ${folder})
  target_link_options(${name} PRIVATE LINKER:--exclude-libs,ALL)
  if(NOT QX_FUZZ)
    # The sanitizer runtime lives in the program, so sanitized plug-ins keep undefined symbols.
    target_link_options(${name} PRIVATE LINKER:--no-undefined)
  endif()
  add_custom_command(TARGET ${name} POST_BUILD
    COMMAND qx_plugin_manifest $<TARGET_FILE:${name}> ${folder}/${name}.qxplugin
    VERBATIM)
  add_dependencies(${name} qx_plugin_manifest)
endfunction()

# Seconds the longest test programs take, so that ctest starts them first even without a timing record
# of its own (a fresh clone): on two cores a long program started last would run alone at the end.
set(QX_TEST_COSTS
  qx_entara_work_tests 300 qx_entara_bulk_tests 290 qx_flgplugin_tests 270 qx_entara_tests 220
  controls_tests 210 qx_dellora_tests 140 qx_login_tests 140 qx_archive_large_tests 140 frame_tests_rest 90
  qx_complex_tests_backups 120 qx_vantel_tests 100 qx_ado_tests 80 qx_dbman_tests_rest 70 qx_app_tests 65)

# Every test program runs with a home and XDG folders of its own; the object that makes them is
# compiled once and linked into each (as an object, so its static initialiser always runs).
add_library(qx_isolated_home OBJECT EXCLUDE_FROM_ALL ${CMAKE_SOURCE_DIR}/platform/base/testing/isolated_home.cpp)
target_compile_options(qx_isolated_home PRIVATE ${QX_WARNINGS})
qx_pch(qx_isolated_home FALSE)

# qx_test(<name> SOURCES ... [DEPS ...] [QT] [LABELS ...] [FIXTURES ...] [LOCKS ...] [PARTS <part>=<filter> ...])
# One executable per module's tests; CTest runs the executables side by side, except those that
# share one of LOCKS. A program too long for one test's time-out on a loaded machine names PARTS:
# CTest runs it once per part (<name>_<part>) with the tests of the part's Google Test filter, and
# once more (<name>_rest) with every test no part names, so that no test is left out.
function(qx_test name)
  cmake_parse_arguments(ARG "QT" "" "SOURCES;DEPS;LABELS;FIXTURES;LOCKS;PARTS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE qx_isolated_home ${ARG_DEPS} GTest::gtest GTest::gmock GTest::gtest_main
                        Threads::Threads)
  target_compile_options(${name} PRIVATE ${QX_WARNINGS} ${QX_TEST_OPTIMIZATION})
  qx_pch(${name} "${ARG_QT}" TEST)
  set(tests ${name})
  set(filters "")
  if(ARG_PARTS)
    set(tests "")
    set(named "")
    foreach(part IN LISTS ARG_PARTS)
      # A part's own negative filter would leave its excluded tests to no part, the rest included.
      if(NOT part MATCHES "^([a-z0-9_]+)=([^=-]+)$" OR CMAKE_MATCH_1 STREQUAL "rest")
        message(FATAL_ERROR "qx_test(${name}): a part is <name>=<positive filter>, not \"${part}\" (and not named rest)")
      endif()
      set(suffix ${CMAKE_MATCH_1})
      set(filter ${CMAKE_MATCH_2})
      list(APPEND tests ${name}_${suffix})
      list(APPEND filters "${filter}")
      string(APPEND named ":${filter}")
    endforeach()
    list(APPEND tests ${name}_rest)
    string(SUBSTRING "${named}" 1 -1 named)
    list(APPEND filters "-${named}")
  endif()
  foreach(test IN LISTS tests)
    if(ARG_PARTS)
      list(POP_FRONT filters filter)
      add_test(NAME ${test} COMMAND ${name} --gtest_filter=${filter})
    else()
      add_test(NAME ${test} COMMAND ${name})
    endif()
    set_tests_properties(${test} PROPERTIES
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QX_SOURCE_DIR=${CMAKE_SOURCE_DIR};QX_BINARY_DIR=${CMAKE_BINARY_DIR}"
      LABELS "${ARG_LABELS}")
    if(ARG_FIXTURES)
      set_tests_properties(${test} PROPERTIES FIXTURES_REQUIRED "${ARG_FIXTURES}")
    endif()
    if(ARG_LOCKS)
      set_tests_properties(${test} PROPERTIES RESOURCE_LOCK "${ARG_LOCKS}")
    endif()
    list(FIND QX_TEST_COSTS ${test} cost_at)
    if(cost_at GREATER -1)
      math(EXPR cost_at "${cost_at} + 1")
      list(GET QX_TEST_COSTS ${cost_at} cost)
      set_tests_properties(${test} PROPERTIES COST ${cost})
    endif()
  endforeach()
endfunction()

# qx_unity_quiet(<folder>): every target of the folder and below compiles its unity batches without
# GCC's -Wsubobject-linkage. In a batch each source is an included file, and GCC warns of a class
# with a base or member from an anonymous namespace in an included file: meant for headers, wrong for
# a test's fixture.
function(qx_unity_quiet folder)
  set(code "#if defined(__GNUC__) && !defined(__clang__)\n#pragma GCC diagnostic ignored \"-Wsubobject-linkage\"\n#endif")
  get_property(targets DIRECTORY ${folder} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(NOT type STREQUAL "INTERFACE_LIBRARY" AND NOT type STREQUAL "UTILITY")
      set_property(TARGET ${target} PROPERTY UNITY_BUILD_CODE_BEFORE_INCLUDE "${code}")
    endif()
  endforeach()
  get_property(folders DIRECTORY ${folder} PROPERTY SUBDIRECTORIES)
  foreach(subfolder IN LISTS folders)
    qx_unity_quiet(${subfolder})
  endforeach()
endfunction()

# qx_database_fixture(<tool>): the fixture "qx_database" that tests name in FIXTURES. <tool> start
# creates and starts one private PostgreSQL cluster for the whole test run, <tool> stop ends it.
function(qx_database_fixture tool)
  set(env "QX_SOURCE_DIR=${CMAKE_SOURCE_DIR};QX_BINARY_DIR=${CMAKE_BINARY_DIR}")
  add_test(NAME qx_database_start COMMAND ${tool} start)
  add_test(NAME qx_database_stop COMMAND ${tool} stop)
  set_tests_properties(qx_database_start PROPERTIES FIXTURES_SETUP qx_database ENVIRONMENT "${env}")
  set_tests_properties(qx_database_stop PROPERTIES FIXTURES_CLEANUP qx_database ENVIRONMENT "${env}")
endfunction()

# qx_benchmark(<name> SOURCES ... [DEPS ...]); `./qx bench` builds and runs every benchmark executable.
# Not part of the default build, so that `./qx test` on a small machine compiles only what it runs.
function(qx_benchmark name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  if(NOT QX_BENCH)
    return()
  endif()
  add_executable(${name} EXCLUDE_FROM_ALL ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} benchmark::benchmark Threads::Threads)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
  set_property(GLOBAL APPEND PROPERTY QX_BENCHMARKS ${name})
endfunction()

# qx_shots(<name> SOURCES ... [DEPS ...]): a screenshot program of `./qx shots`, built into
# build/shots-bin and run with the pictures' folder as its only argument. Every module shows its own
# windows in a program of its own; each links the shot kit of the control library.
function(qx_shots name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} EXCLUDE_FROM_ALL ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE controls_shotkit ${ARG_DEPS})
  target_compile_options(${name} PRIVATE ${QX_WARNINGS})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/shots-bin)
  qx_pch(${name} TRUE)
  set_property(GLOBAL APPEND PROPERTY QX_SHOTS ${name})
endfunction()

# qx_fuzzer(<name> SOURCES ... [DEPS ...]); built only in the clang fuzz build (`./qx fuzz`).
function(qx_fuzzer name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  if(NOT QX_FUZZ)
    return()
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS})
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
endfunction()
