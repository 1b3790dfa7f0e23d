# Exploit mitigations. Every build links its executables position-independent, with full
# RELRO (relocations read-only and resolved at start) and a non-executable stack; the
# shipped build (Release) also compiles with the stack protector, stack-clash and
# control-flow protection and fortified libc calls. Sanitizer and libFuzzer builds
# instrument the code their own way and go without.
option(VELANDRA_HARDEN "Build with exploit mitigations" ON)
set(VELANDRA_HARDENED OFF)
if(VELANDRA_HARDEN AND NOT VELANDRA_SANITIZE AND NOT VELANDRA_FUZZ)
  set(VELANDRA_HARDENED ON)
  set(executable "$<STREQUAL:$<TARGET_PROPERTY:TYPE>,EXECUTABLE>")
  add_link_options("$<${executable}:-pie>" -Wl,-z,relro -Wl,-z,now -Wl,-z,noexecstack)
  # Qt's targets compile with -fPIC (it comes later on the line and wins), which serves a
  # PIE as well; the others take -fPIE.
  add_compile_options("$<$<CONFIG:Release>:-fstack-protector-strong;-fstack-clash-protection;-fcf-protection>"
    "$<$<CONFIG:Release>:-U_FORTIFY_SOURCE;-D_FORTIFY_SOURCE=3>"
    "$<$<AND:$<CONFIG:Release>,${executable}>:-fPIE>")
  # The standard library checks its bounds in the debug build.
  add_compile_definitions("$<$<CONFIG:Debug>:_GLIBCXX_ASSERTIONS>")
endif()
