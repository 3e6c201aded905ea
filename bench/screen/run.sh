#!/usr/bin/env bash
# Bytes sent to the terminal per key: runs the widget demo in a pseudo-
# terminal (80 x 25, xterm-256color) and prints what each of a few typical
# keys makes it write. Goal: a key that changes one field or moves the
# highlight sends a few dozen bytes, not a screen.
#
#   bash bench/screen/run.sh
# Environment: BENCH_BUILD_DIR or BUILD_DIR (default build; see bench_build_dir in bench/paired.sh).
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
source "$root/bench/paired.sh"
build=$(bench_build_dir)

echo "== building screen_key_bytes_bench (Release) in $build"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j 8 --target screen_key_bytes_bench >/dev/null
"$build/bench/screen/screen_key_bytes_bench" "$build/fiximp/screen/widget_demo"
