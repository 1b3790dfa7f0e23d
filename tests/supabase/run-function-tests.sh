#!/usr/bin/env bash
# Type-checks the delete-account function as the edge runtime runs it, then compiles its
# logic with the tests into OUT_DIR and runs them under node's test runner.
#   run-function-tests.sh OUT_DIR
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
out=$1
tsc="$here/node_modules/.bin/tsc"
[ -x "$tsc" ] || { echo "no TypeScript in $here/node_modules: run scripts/setup-deps" >&2; exit 1; }

"$tsc" -p "$here/tsconfig.json"
rm -rf "$out"
"$tsc" -p "$here/tsconfig.test.json" --outDir "$out"
echo '{ "type": "module" }' >"$out/package.json"
node --test "$out/tests/supabase/delete-account.test.js"
