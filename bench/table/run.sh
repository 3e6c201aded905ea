#!/usr/bin/env bash
# Table append speed and memory: creates a table of three fields (A20, $, D),
# appends 1,000,000 records with all three fields put, and prints records/s
# and the peak resident size. Goals: 5,000,000 records/s or more, peak RSS
# under 10 MB, independent of the table's size. With BENCH_BASELINE=<commit>
# the same program of that commit runs in turns with this build's (paired
# rounds, bench/paired.sh); the ratio is of whole runs, which include the
# making of the value texts.
#
#   bash bench/table/run.sh
# Environment: BENCH_BUILD_DIR or BUILD_DIR (default build), RECORDS (default 1000000),
# BENCH_ROUNDS (default 15), BENCH_BASELINE, TMPDIR for the table file.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
source "$root/bench/paired.sh"
build=$(bench_build_dir)
records=${RECORDS:-1000000}

bench_tools
echo "== building table_append_bench (Release) in $build"
bench_build "$build" table_append_bench
bench_baseline table_append_bench
bench=$build/bench/table/table_append_bench

echo "== one run: the program's own figures"
"$bench" "$records" "${TMPDIR:-/tmp}"

pair_reset
pair_add table_append_bench "" "$bench" "$records" "${TMPDIR:-/tmp}"
if [[ -n $BASELINE_BUILD ]]; then
  pair_add "table_append_bench $BASELINE_NAME" "" \
    "$BASELINE_BUILD/bench/table/table_append_bench" "$records" "${TMPDIR:-/tmp}"
fi
pair_run "Appending $records records of three fields"
awk -v n="$records" -v t="$(pair_median table_append_bench)" \
  'BEGIN { printf "   %.0f records/s over the whole run (median)\n", n / t }'
