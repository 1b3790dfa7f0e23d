# Helpers that register tests with CTest. One CTest entry per test binary: a failing
# case is named in the output of --output-on-failure.
find_package(GTest REQUIRED)

# velandra_add_qt_test(<name> SOURCES ... [LIBS ...] [ENVIRONMENT ...] [LABELS ...]
#                      [FIXTURES ...] [TIMEOUT s] [WRAPPER cmd...])
# A Qt Test binary, run headless (offscreen) unless ENVIRONMENT says otherwise.
# WRAPPER runs the binary inside another command, for example the keyring fixture.
function(velandra_add_qt_test name)
  cmake_parse_arguments(T "" "TIMEOUT" "SOURCES;LIBS;ENVIRONMENT;LABELS;FIXTURES;WRAPPER" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  velandra_warnings(${name})
  target_link_libraries(${name} PRIVATE Qt6::Test ${T_LIBS})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/tests")
  add_test(NAME ${name} COMMAND ${T_WRAPPER} $<TARGET_FILE:${name}>)
  _velandra_test_properties(${name})
endfunction()

# velandra_add_gtest(<name> SOURCES ... [LIBS ...] [ENVIRONMENT ...] [LABELS ...] [FIXTURES ...] [TIMEOUT s])
function(velandra_add_gtest name)
  cmake_parse_arguments(T "" "TIMEOUT" "SOURCES;LIBS;ENVIRONMENT;LABELS;FIXTURES;WRAPPER" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  velandra_warnings(${name})
  target_link_libraries(${name} PRIVATE GTest::gtest GTest::gtest_main ${T_LIBS})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/tests" AUTOMOC OFF)
  add_test(NAME ${name} COMMAND ${T_WRAPPER} $<TARGET_FILE:${name}>)
  _velandra_test_properties(${name})
endfunction()

macro(_velandra_test_properties name)
  # No test reaches the real breach range service: a screen that checks a new password
  # finds the service unreachable (a closed loopback port) unless its test serves ranges.
  set(_env "QT_QPA_PLATFORM=offscreen" "QT_LOGGING_RULES=qt.qpa.*=false"
    "VELANDRA_PWNED_RANGE_URL=http://127.0.0.1:9/range/" ${T_ENVIRONMENT})
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "${_env}")
  if(T_LABELS)
    set_tests_properties(${name} PROPERTIES LABELS "${T_LABELS}")
  endif()
  if(T_FIXTURES)
    set_tests_properties(${name} PROPERTIES FIXTURES_REQUIRED "${T_FIXTURES}")
  endif()
  if(T_TIMEOUT)
    set_tests_properties(${name} PROPERTIES TIMEOUT ${T_TIMEOUT})
  else()
    set_tests_properties(${name} PROPERTIES TIMEOUT 300)
  endif()
endmacro()

# Sanitizer options for every test, the servers the tests start included: CTest reads this
# file before it runs anything, so plain `ctest` in a sanitizer tree gets them too; options
# already in the environment win. UBSan stops at its first report, the recoverable vptr
# check of the server included.
if(VELANDRA_SANITIZE MATCHES "undefined")
  file(WRITE "${CMAKE_BINARY_DIR}/sanitizer-environment.cmake"
    "if(NOT DEFINED ENV{UBSAN_OPTIONS})\n  set(ENV{UBSAN_OPTIONS} \"halt_on_error=1:print_stacktrace=1\")\nendif()\n")
  set_property(DIRECTORY "${PROJECT_SOURCE_DIR}" APPEND PROPERTY TEST_INCLUDE_FILES
    "${CMAKE_BINARY_DIR}/sanitizer-environment.cmake")
endif()
# A server killed at the end of a test never reaches its exit report, so a race there must
# stop it at once. Qt, GLib and xcb are not built with the sanitizer: their own locks
# (futexes) are invisible to it, so the libc calls they make (memcpy, free, read and write
# on their wake-up descriptors) would race with each other in every report. Those calls go
# unchecked; their pthread synchronisation still counts, and every access our own code
# makes is still checked (except inside a callback that such a library call runs before it
# returns).
if(VELANDRA_SANITIZE MATCHES "thread")
  set(VELANDRA_TSAN_OPTIONS "halt_on_error=1:second_deadlock_stack=1:ignore_noninstrumented_modules=1:suppressions=${PROJECT_SOURCE_DIR}/cmake/sanitizers/tsan.supp")
  file(WRITE "${CMAKE_BINARY_DIR}/sanitizer-environment.cmake"
    "if(NOT DEFINED ENV{TSAN_OPTIONS})\n  set(ENV{TSAN_OPTIONS} \"${VELANDRA_TSAN_OPTIONS}\")\nendif()\n")
  set_property(DIRECTORY "${PROJECT_SOURCE_DIR}" APPEND PROPERTY TEST_INCLUDE_FILES
    "${CMAKE_BINARY_DIR}/sanitizer-environment.cmake")
endif()
