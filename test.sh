#!/usr/bin/env bash
# Builds everything into build/ and runs every test; then the unit and browser tests under the
# address and undefined-behaviour sanitizers, the fuzzers for a bounded time and, as root, the
# Debian packages installed and used by a newly created user.
set -euo pipefail
cd "$(dirname "$0")"

./scripts/deps.sh
# Every C++ file follows .clang-format, WebKit and X11 headers stay behind platform/, and native
# texts go through gettext; each check names the files that do not.
./scripts/check-format.sh
./scripts/check-includes.sh
./scripts/check-translations.sh

jobs=$(nproc)
werror=OFF
# A compiler cache, where the developer has one, makes rebuilds of other trees cheap.
launcher=()
if command -v ccache >/dev/null 2>&1; then
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
if [ "${CI:-}" = "true" ]; then
  werror=ON
fi

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTELVARA_WERROR=$werror "${launcher[@]}" >/dev/null
cmake --build build -j"$jobs"
# Tests that need a display get a private Xvfb server.
xvfb-run -a -s "-screen 0 1280x800x24 -nolisten tcp" \
  ctest --test-dir build --output-on-failure -j"$jobs"

cmake -S . -B build/sanitize -DCMAKE_BUILD_TYPE=Debug -DTELVARA_SANITIZE=ON \
  -DTELVARA_UNIT_ONLY=ON -DTELVARA_WERROR=$werror "${launcher[@]}" >/dev/null
cmake --build build/sanitize -j"$jobs"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  LSAN_OPTIONS=suppressions="$PWD/tests/lsan.supp" \
  ctest --test-dir build/sanitize --output-on-failure -j"$jobs" -L unit

# The browser tests against a real web view under the same sanitizers. The toolkit and the
# engine keep one-time allocations for the life of the process, so leak checking stays with the
# unit tests above (and with heaptrack in the soak benchmark).
cmake -S . -B build/sanitize-browser -DCMAKE_BUILD_TYPE=Debug -DTELVARA_SANITIZE=ON \
  -DTELVARA_WERROR=$werror "${launcher[@]}" >/dev/null
cmake --build build/sanitize-browser -j"$jobs" --target browser_logic_tests browser_view_tests browser_proxy_tests
ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  xvfb-run -a -s "-screen 0 1280x800x24 -nolisten tcp" \
  ctest --test-dir build/sanitize-browser --output-on-failure -R '^browser_'

# The parsers under libFuzzer for a bounded time (FUZZ_SECONDS per target).
./scripts/fuzz.sh

# The Debian packages installed and used as a normal user would, then removed and purged. It
# installs packages and creates a user, so it runs only as root (as in CI).
if [ "$(id -u)" -eq 0 ] && [ "${TELVARA_SKIP_PACKAGE_TEST:-0}" != "1" ]; then
  ./tests/package/installed_client.sh
fi

echo "test.sh: all tests passed"
