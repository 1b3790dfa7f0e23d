# Compiler launcher, warnings and sanitizers shared by every target of ours.

find_program(VELANDRA_CCACHE ccache)
if(VELANDRA_CCACHE AND NOT CMAKE_CXX_COMPILER_LAUNCHER)
  set(CMAKE_CXX_COMPILER_LAUNCHER "${VELANDRA_CCACHE}")
endif()

# Each test executable links the whole application with its debug information (about
# 130 MB apiece, 6 GB a build tree); compressed at link time it takes well under half of
# that on disk, and debuggers and sanitizer reports read it as before.
include(CheckLinkerFlag)
check_linker_flag(CXX "-Wl,--compress-debug-sections=zlib" VELANDRA_LINKER_COMPRESSES_DEBUG)
if(VELANDRA_LINKER_COMPRESSES_DEBUG)
  add_link_options("-Wl,--compress-debug-sections=zlib")
endif()

set(VELANDRA_SANITIZE "" CACHE STRING "Sanitizers to build with, for example address,undefined")
if(VELANDRA_SANITIZE)
  add_compile_options(-fsanitize=${VELANDRA_SANITIZE} -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=${VELANDRA_SANITIZE})
  # Clang 14 cannot place the type check of -fsanitize=function before a coroutine's
  # split parts ("Cannot represent a difference across sections"); GCC has no such check.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang" AND VELANDRA_SANITIZE MATCHES "undefined")
    add_compile_options(-fno-sanitize=function)
  endif()
endif()
# The fuzz build gives every library of ours libFuzzer's coverage counters, so a target is
# guided through the code it links and not only through its own file; the runtime comes
# with the sanitizers above, so the other executables link as they are.
if(VELANDRA_FUZZ)
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()

# Warnings apply to our targets only: third-party headers come in as SYSTEM includes.
function(velandra_warnings target)
  if(MSVC)
    # cl.exe reads neither GCC's warning names nor UTF-8 sources without being told.
    target_compile_options(${target} PRIVATE /W4 /permissive- /utf-8 /Zc:__cplusplus)
    if(VELANDRA_WERROR)
      target_compile_options(${target} PRIVATE /WX)
    endif()
    return()
  endif()
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic
    -Wnon-virtual-dtor -Wcast-align -Woverloaded-virtual -Wimplicit-fallthrough)
  if(VELANDRA_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()
