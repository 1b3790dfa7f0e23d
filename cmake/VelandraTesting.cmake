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
  set(_env "QT_QPA_PLATFORM=offscreen" "QT_LOGGING_RULES=qt.qpa.*=false" ${T_ENVIRONMENT})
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
