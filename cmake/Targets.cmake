# The kinds of target that the project is made of.

if(BUILD_TESTING)
  enable_testing()
  include(GoogleTest)
  add_custom_target(threaded_tests) # What the ThreadSanitizer run builds.
endif()

# corvane_library(<name> SOURCES ... [PUBLIC <libraries>] [PRIVATE <libraries>])
function(corvane_library name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "SOURCES;PUBLIC;PRIVATE")
  add_library(${name} STATIC ${arg_SOURCES})
  target_include_directories(${name} PUBLIC "${PROJECT_SOURCE_DIR}/src")
  target_link_libraries(${name} PUBLIC ${arg_PUBLIC} PRIVATE ${arg_PRIVATE})
  if(CORVANE_FUZZERS)
    target_compile_options(${name} PRIVATE -fsanitize=fuzzer-no-link)
  endif()
endfunction()

# corvane_test(<name> [THREADED] SOURCES ... [LIBRARIES ...])
# A GoogleTest program. THREADED tests also run under ThreadSanitizer.
function(corvane_test name)
  if(NOT BUILD_TESTING)
    return()
  endif()
  cmake_parse_arguments(PARSE_ARGV 1 arg "THREADED" "" "SOURCES;LIBRARIES")
  add_executable(${name} ${arg_SOURCES})
  target_link_libraries(${name} PRIVATE ${arg_LIBRARIES} test_support GTest::gmock_main)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${PROJECT_BINARY_DIR}/tests")
  # Optimising test bodies costs far more compile time than it saves run time.
  target_compile_options(${name} PRIVATE -O0 -U_FORTIFY_SOURCE)
  set(properties TIMEOUT 120)
  if(arg_THREADED)
    add_dependencies(threaded_tests ${name})
    list(APPEND properties LABELS threaded)
  endif()
  gtest_discover_tests(${name} TEST_PREFIX "${name}." DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES
                       PROPERTIES ${properties})
endfunction()

# corvane_test_program(<name> SOURCES ... [LIBRARIES ...])
# A program that tests start. It lands beside them, not in bin/.
function(corvane_test_program name)
  if(NOT BUILD_TESTING)
    return()
  endif()
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "SOURCES;LIBRARIES")
  add_executable(${name} ${arg_SOURCES})
  target_include_directories(${name} PRIVATE "${PROJECT_SOURCE_DIR}")
  target_link_libraries(${name} PRIVATE ${arg_LIBRARIES})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${PROJECT_BINARY_DIR}/tests")
endfunction()

# corvane_fuzzer(<name> SOURCES ... [LIBRARIES ...] [ARGS <seed folders and libFuzzer options>])
# A libFuzzer target, and a test that runs it briefly. New inputs go to the build folder.
function(corvane_fuzzer name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "SOURCES;LIBRARIES;ARGS")
  corvane_test_program(${name} SOURCES ${arg_SOURCES} LIBRARIES ${arg_LIBRARIES})
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  set(corpus "${CMAKE_CURRENT_BINARY_DIR}/${name}.corpus")
  file(MAKE_DIRECTORY "${corpus}")
  add_test(NAME ${name} COMMAND ${name} -max_total_time=15 -timeout=20 -malloc_limit_mb=256
                                "${corpus}" ${arg_ARGS})
  set_tests_properties(${name} PROPERTIES LABELS fuzz TIMEOUT 120)
endfunction()

# corvane_benchmark(<name> SOURCES ... [LIBRARIES ...])
function(corvane_benchmark name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "SOURCES;LIBRARIES")
  corvane_test_program(${name} SOURCES ${arg_SOURCES} LIBRARIES ${arg_LIBRARIES}
                       benchmark::benchmark)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${PROJECT_BINARY_DIR}/bench")
endfunction()

# corvane_darwin_test(<name> SOURCES ... [LIBRARIES ...])
# A test that builds and runs macOS sources on Linux, against the stand-ins in tests/support/darwin.
function(corvane_darwin_test name)
  if(NOT BUILD_TESTING OR APPLE)
    return()
  endif()
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "SOURCES;LIBRARIES")
  corvane_test(${name} SOURCES ${arg_SOURCES} LIBRARIES ${arg_LIBRARIES})
  target_include_directories(${name} SYSTEM BEFORE
                             PRIVATE "${PROJECT_SOURCE_DIR}/tests/support/darwin/include")
endfunction()
