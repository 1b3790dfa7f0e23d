# Compiler launcher, warnings and sanitizers shared by every target of ours.

find_program(VELANDRA_CCACHE ccache)
if(VELANDRA_CCACHE AND NOT CMAKE_CXX_COMPILER_LAUNCHER)
  set(CMAKE_CXX_COMPILER_LAUNCHER "${VELANDRA_CCACHE}")
endif()

set(VELANDRA_SANITIZE "" CACHE STRING "Sanitizers to build with, for example address,undefined")
if(VELANDRA_SANITIZE)
  add_compile_options(-fsanitize=${VELANDRA_SANITIZE} -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=${VELANDRA_SANITIZE})
endif()

# Warnings apply to our targets only: third-party headers come in as SYSTEM includes.
function(velandra_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic
    -Wnon-virtual-dtor -Wcast-align -Woverloaded-virtual -Wimplicit-fallthrough)
  if(VELANDRA_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()
