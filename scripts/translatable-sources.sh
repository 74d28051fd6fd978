#!/usr/bin/env bash
# Lists the product's C++ files whose texts a person reads: everything but the tests,
# benchmarks, fuzzers, the demo service (whose pages speak for the service) and the art tool.
set -euo pipefail
cd "$(dirname "$0")/.."
git ls-files '*.cpp' '*.h' | grep -v -E '^(tests|bench|fuzz|service|tools/skin-art)/'
