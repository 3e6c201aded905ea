#!/usr/bin/env bash
# Table append speed and memory: creates a table of three fields (A20, $, D),
# appends 1,000,000 records with all three fields put, and prints records/s
# and the peak resident size. Goals: 5,000,000 records/s or more, peak RSS
# under 10 MB, independent of the table's size.
#
#   bash bench/table/run.sh
# Environment: BUILD_DIR (default build), RECORDS (default 1000000),
# RUNS (default 5), TMPDIR for the table file.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${BUILD_DIR:-$root/build}
[[ $build = /* ]] || build=$root/$build
records=${RECORDS:-1000000}
runs=${RUNS:-5}

echo "== building table_append_bench (Release) in $build"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j "$(nproc)" --target table_append_bench >/dev/null
bench=$build/bench/table/table_append_bench

for ((run = 1; run <= runs; ++run)); do
  echo "== run $run of $runs"
  "$bench" "$records" "${TMPDIR:-/tmp}"
done
