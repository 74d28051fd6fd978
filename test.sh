#!/usr/bin/env bash
# Builds everything into build/ and runs every test; then the sanitizer build of the unit tests.
set -euo pipefail
cd "$(dirname "$0")"

./scripts/deps.sh

jobs=$(nproc)
werror=OFF
if [ "${CI:-}" = "true" ]; then
  werror=ON
fi

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTELVARA_WERROR=$werror >/dev/null
cmake --build build -j"$jobs"
# Tests that need a display get a private Xvfb server.
xvfb-run -a -s "-screen 0 1280x800x24 -nolisten tcp" \
  ctest --test-dir build --output-on-failure -j"$jobs"

cmake -S . -B build/sanitize -DCMAKE_BUILD_TYPE=Debug -DTELVARA_SANITIZE=ON \
  -DTELVARA_UNIT_ONLY=ON -DTELVARA_WERROR=$werror >/dev/null
cmake --build build/sanitize -j"$jobs"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build/sanitize --output-on-failure -j"$jobs" -L unit

# The parsers under libFuzzer for a bounded time (FUZZ_SECONDS per target).
./scripts/fuzz.sh

echo "test.sh: all tests passed"
