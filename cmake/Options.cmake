# Build-wide switches: sanitizers and fuzzing instrumentation.

# g++ 12 at -O2 can turn a speculatively devirtualized call through a non-virtual thunk into a
# call of the wrong function (seen: an inlined GetPages became memcpy). Our COM objects call
# through such thunks everywhere, so speculative devirtualization is off.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  add_compile_options(-fno-devirtualize-speculatively)
endif()
if(TESSARY_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=all)
  add_link_options(-fsanitize=address,undefined)
endif()

if(TESSARY_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "Fuzz targets need clang (CXX=clang++)")
  endif()
  # A sanitizer report ends the run (as in the sanitizer build), so that it fails the fuzz run.
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer -g
                      -fno-sanitize-recover=all)
  add_link_options(-fsanitize=address,undefined)
endif()

# A library of ours: its sources listed explicitly, include root at the repository top.
# tessary_library(name SOURCES a.cpp ... DEPS ... PRIVATE_DEPS ...); no SOURCES: headers only.
# Inside platform/ (TESSARY_PLATFORM_PART set) a part's sources go into the one shared platform
# library, and the part's name stands for that library.
function(tessary_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;PRIVATE_DEPS" ${ARGN})
  if(TESSARY_PLATFORM_PART AND ARG_SOURCES)
    target_sources(tessary_platform PRIVATE ${ARG_SOURCES})
    list(FILTER ARG_PRIVATE_DEPS EXCLUDE REGEX "^platform_")
    target_link_libraries(tessary_platform PRIVATE ${ARG_PRIVATE_DEPS})
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE tessary_platform ${ARG_DEPS})
  elseif(ARG_SOURCES)
    add_library(${name} STATIC ${ARG_SOURCES})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
  endif()
endfunction()

# One test executable per test folder, from its listed sources.
function(tessary_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES} ${PROJECT_SOURCE_DIR}/tests/support/test_environment.cpp)
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gtest_main GTest::gmock)
  # Each test runs in a process of its own, which gives itself a fresh registry directory.
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()

# A libFuzzer target from one source file.
function(tessary_fuzz name source)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  add_executable(${name} ${source})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  set_property(GLOBAL APPEND PROPERTY TESSARY_FUZZ_TARGETS ${name})
endfunction()

# Gives a shipped binary its version note (".note.tessary.version", the project's version), which
# the installer compares before replacing an installed copy.
configure_file(${CMAKE_CURRENT_LIST_DIR}/version_note.c.in
               ${CMAKE_BINARY_DIR}/generated/version_note.c @ONLY)
function(tessary_version_note target)
  target_sources(${target} PRIVATE ${CMAKE_BINARY_DIR}/generated/version_note.c)
endfunction()
