#!/usr/bin/env bash
# Sets up, builds and runs the whole test suite: a plain build, then the same
# suite under AddressSanitizer and UndefinedBehaviorSanitizer; then the tree
# built once more with clang (warnings are errors there too), with the
# libFuzzer targets and the sanitizers, where every kept fuzz corpus is
# replayed again.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh" --tests
export LANG=C.UTF-8 LC_ALL=C.UTF-8
jobs=$(nproc 2>/dev/null || echo 2)

"$root/scripts/build.sh" build -DTANGRIM_TESTS=ON
ctest --test-dir "$root/build" --output-on-failure -j "$jobs"

"$root/scripts/build.sh" build-sanitize -DTANGRIM_TESTS=ON -DTANGRIM_SANITIZE=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir "$root/build-sanitize" --output-on-failure -j "$jobs"

CC=clang CXX=clang++ "$root/scripts/build.sh" build-clang -DTANGRIM_TESTS=ON -DTANGRIM_FUZZ=ON \
  -DTANGRIM_SANITIZE=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir "$root/build-clang" --output-on-failure -j "$jobs" -R '_corpus_replay$'
