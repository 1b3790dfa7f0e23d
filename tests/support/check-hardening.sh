#!/usr/bin/env bash
# check-hardening.sh BINARY linked|compiled
# Checks that a built binary carries the exploit mitigations of its build: every build
# links a position-independent executable with full RELRO (relocations read-only and
# resolved at start) and a non-executable stack; "compiled" (the Release build) also wants
# the stack protector and fortified libc calls.
set -euo pipefail
binary="$1"
level="${2:-linked}"
failed=0
fail() {
  echo "check-hardening: $binary: $1" >&2
  failed=1
}

header="$(readelf --file-header --wide "$binary")"
segments="$(readelf --program-headers --wide "$binary")"
dynamic="$(readelf --dynamic --wide "$binary")"

grep -q 'Type:[[:space:]]*DYN' <<<"$header" || fail "not a position-independent executable"
grep -q 'FLAGS_1.*PIE' <<<"$dynamic" || fail "not linked as a PIE"
grep -q 'GNU_RELRO' <<<"$segments" || fail "no RELRO segment"
grep -Eq 'BIND_NOW|FLAGS.*[[:space:]]NOW' <<<"$dynamic" || fail "relocations not resolved at start (no BIND_NOW)"
grep -Eq 'GNU_STACK.*RW[[:space:]]' <<<"$segments" || fail "executable stack"
if [ "$level" = compiled ]; then
  symbols="$(readelf --dyn-syms --wide "$binary")"
  grep -q '__stack_chk_fail' <<<"$symbols" || fail "no stack protector"
  grep -Eq '__[a-z_]+_chk@' <<<"$symbols" || fail "no fortified libc call"
fi

[ "$failed" -eq 0 ] && echo "check-hardening: $binary: $level hardening in place"
exit "$failed"
