# Compiles each Qt-free Windows source with mingw-w64 (syntax and types only).
# Invoked by the windows_sources_compile test with COMPILER, INCLUDE_DIR and SOURCES.
set(failed "")
foreach(source IN LISTS SOURCES)
  execute_process(
    COMMAND "${COMPILER}" -std=c++20 -Wall -Wextra -Werror -fsyntax-only -I "${INCLUDE_DIR}" "${source}"
    RESULT_VARIABLE result
    ERROR_VARIABLE errors)
  if(NOT result EQUAL 0)
    message("${source}:\n${errors}")
    list(APPEND failed "${source}")
  endif()
endforeach()
if(failed)
  message(FATAL_ERROR "Windows sources that do not compile: ${failed}")
endif()
