# Shared build rules of the project.

# Third-party headers (Qt, GoogleTest, pkg-config packages) come in as system
# includes, so these apply to the project's own code only.
option(P2_WERROR "Treat compiler warnings as errors" ON)
add_compile_options(-Wall -Wextra -Wno-unused-parameter -Wshadow -Wconversion -Wsign-conversion)
if(P2_WERROR)
  add_compile_options(-Werror)
endif()
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  # GCC 12 sees overlapping copies inside libstdc++'s inlined std::string
  # concatenation in optimised builds; which lines it blames depends on inlining.
  add_compile_options(-Wno-restrict)
endif()
add_link_options(-Wl,--as-needed)

if(P2_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()
if(P2_FUZZ)
  # libFuzzer's coverage in every library; the fuzz programs link the fuzzer itself.
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "P2_FUZZ needs clang (scripts/build fuzz).")
  endif()
  if(P2_SANITIZE OR P2_SANITIZE_THREAD)
    message(FATAL_ERROR "P2_FUZZ brings its own sanitizers; it cannot be combined with P2_SANITIZE*.")
  endif()
  # Line tables are all a report needs, and build faster than full debug information. The
  # library's own checks catch indexes inside a container's capacity but past its end.
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer
                      -fno-sanitize-recover=undefined -gline-tables-only -D_GLIBCXX_ASSERTIONS)
  add_link_options(-fsanitize=address,undefined)
endif()
if(P2_SANITIZE_THREAD)
  if(P2_SANITIZE)
    message(FATAL_ERROR "P2_SANITIZE_THREAD cannot be combined with P2_SANITIZE.")
  endif()
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
endif()

find_package(PkgConfig REQUIRED)

# p2_core_library(<target> SOURCES ... [LIBS ...])
# A Qt-free static library. Built hidden so the plug-ins that link it export
# only their entry points.
function(p2_core_library target)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_library(${target} STATIC ${ARG_SOURCES})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
  set_target_properties(${target} PROPERTIES CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
  target_link_libraries(${target} PUBLIC ${ARG_LIBS})
endfunction()

# p2_ui_library(<target> SOURCES ... [LIBS ...]): a Qt Widgets static library.
# SOURCES names the headers too, so AUTOMOC sees every Q_OBJECT class.
function(p2_ui_library target)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_library(${target} STATIC ${ARG_SOURCES})
  set_target_properties(${target} PROPERTIES AUTOMOC ON)
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${target} PUBLIC Qt6::Widgets ${ARG_LIBS})
endfunction()

# p2_plugin(<target> SOURCES ... EXPORTS ... LIBS ...)
# A plug-in shared library named without the "lib" prefix that exports only
# the listed C entry points (a version script hides everything else,
# including standard library template instances).
function(p2_plugin target)
  cmake_parse_arguments(ARG "" "" "SOURCES;EXPORTS;LIBS" ${ARGN})
  add_library(${target} SHARED ${ARG_SOURCES})
  set(map ${CMAKE_CURRENT_BINARY_DIR}/${target}.map)
  list(JOIN ARG_EXPORTS "; " exported)
  file(WRITE ${map} "{\n  global: ${exported};\n  local: *;\n};\n")
  set_target_properties(${target} PROPERTIES
    PREFIX ""
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON
    LINK_DEPENDS ${map})
  target_link_options(${target} PRIVATE -Wl,--version-script=${map} -Wl,--no-undefined)
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${target} PRIVATE ${ARG_LIBS})
  if(P2_FUZZ)
    # clang links the sanitizer runtimes into programs only, so a plug-in cannot
    # be linked with --no-undefined there; the fuzz build needs none.
    set_target_properties(${target} PROPERTIES EXCLUDE_FROM_ALL ON)
  endif()
endfunction()

# p2_test(<name> SOURCES ... LIBS ... DEPENDS ...): a GoogleTest program whose cases are
# registered one by one with ctest.
include(GoogleTest)
find_package(GTest REQUIRED)
function(p2_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;DEPENDS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE
    P2_SOURCE_DIR="${PROJECT_SOURCE_DIR}" P2_BINARY_DIR="${PROJECT_BINARY_DIR}")
  if(ARG_DEPENDS)
    add_dependencies(${name} ${ARG_DEPENDS})
  endif()
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()
