# Exploit mitigations. Every build links its executables position-independent, with full
# RELRO (relocations read-only and resolved at start) and a non-executable stack; the
# optimised builds (Release, which ships, and RelWithDebInfo, which the test run builds)
# also compile with the stack protector, stack-clash and control-flow protection and
# fortified libc calls, so the tests exercise what ships. Sanitizer and libFuzzer builds
# instrument the code their own way and go without.
option(VELANDRA_HARDEN "Build with exploit mitigations" ON)
set(VELANDRA_HARDENED OFF)
if(VELANDRA_HARDEN AND NOT VELANDRA_SANITIZE AND NOT VELANDRA_FUZZ)
  set(VELANDRA_HARDENED ON)
  set(executable "$<STREQUAL:$<TARGET_PROPERTY:TYPE>,EXECUTABLE>")
  add_link_options("$<${executable}:-pie>" -Wl,-z,relro -Wl,-z,now -Wl,-z,noexecstack)
  # Qt's targets compile with -fPIC (it comes later on the line and wins), which serves a
  # PIE as well; the others take -fPIE.
  set(optimised "$<CONFIG:Release,RelWithDebInfo>")
  add_compile_options("$<${optimised}:-fstack-protector-strong;-fstack-clash-protection;-fcf-protection>"
    "$<${optimised}:-U_FORTIFY_SOURCE;-D_FORTIFY_SOURCE=3>"
    "$<$<AND:${optimised},${executable}>:-fPIE>")
  # The standard library checks its bounds wherever tests run (Debug and the test run's
  # RelWithDebInfo); the shipped Release build goes without the cost.
  add_compile_definitions("$<$<CONFIG:Debug,RelWithDebInfo>:_GLIBCXX_ASSERTIONS>")
endif()
