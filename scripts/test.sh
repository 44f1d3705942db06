#!/usr/bin/env bash
# Builds everything and runs every test through CTest.
#   scripts/test.sh [CTEST ARGS...]             GCC, build/test
#   scripts/test.sh --sanitize [CTEST ARGS...]  clang with AddressSanitizer and
#                                               UndefinedBehaviorSanitizer, build/sanitize
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
sanitize=0
if [ "${1:-}" = "--sanitize" ]; then
  sanitize=1
  shift
fi
if [ "$sanitize" -eq 1 ]; then
  VRS_EXTRA_PACKAGES="clang libclang-rt-14-dev" bash "$root/scripts/deps.sh"
  build="$root/build/sanitize"
  # -O1 keeps the checked build fast enough for the whole suite.
  [ -f "$build/build.ninja" ] || CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
    -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g" -DVRS_SANITIZE=ON
  # Any report fails the test that caused it.
  export ASAN_OPTIONS="abort_on_error=1:detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1"
  export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
  export LSAN_OPTIONS="suppressions=$root/tests/sanitizer/lsan.supp:print_suppressions=0"
else
  bash "$root/scripts/deps.sh"
  build="$root/build/test"
  # Unoptimised with assertions on: it builds fastest and Q_ASSERT checks run.
  [ -f "$build/build.ninja" ] || cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-O0
fi
cmake --build "$build"
# The benchmarks are run by hand; building them here keeps them compiling.
[ "$sanitize" -eq 1 ] || cmake --build "$build" --target benches
export QT_QPA_PLATFORM=offscreen
cd "$build"
ctest --output-on-failure -j "$(nproc)" "$@"
