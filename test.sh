#!/usr/bin/env bash
# Installs what is missing, builds with AddressSanitizer and UndefinedBehaviorSanitizer
# and runs every test with ctest.  ./test.sh plain runs them without sanitizers.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps
dir=$(scripts/build "${1:-test}" | tail -n 1)
export ASAN_OPTIONS=${ASAN_OPTIONS:-abort_on_error=0}
# Leaks are reported; tests/lsan.supp names what the system libraries keep for the process's life.
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$PWD/tests/lsan.supp:print_suppressions=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
ctest --test-dir "$dir" --output-on-failure -j "$(nproc)" --timeout 300
