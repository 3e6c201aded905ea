#!/usr/bin/env bash
# KORVE against its peers on a 1 GiB file of random bytes in the page cache:
# dd with KORVE's block size (the floor for reading), cat, sum and cksum.
# Prints each tool's median time, KORVE's throughput and its time ratios
# against the goals.
#
#   bash bench/korve/run.sh
# Environment: BENCH_BUILD_DIR or BUILD_DIR (default build), BENCH_ROUNDS (default 15),
# BENCH_BASELINE (a commit whose KORVE runs in the rounds too), SIZE_MIB
# (default 1024), TMPDIR for the data file, KEEP_DATA=1 to keep it.
#
# Timing is paired (bench/paired.sh): each round runs every tool once, in
# an order that turns from round to round, so that a change in the
# machine's load falls on all tools alike. The ratios are the medians of
# the per-round ratios of KORVE's time to each tool's.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
source "$root/bench/paired.sh"
build=$(bench_build_dir)
size_mib=${SIZE_MIB:-1024}
data=${TMPDIR:-/tmp}/korve_bench_${size_mib}MiB.bin
block=28672

bench_tools coreutils
echo "== building KORVE (Release) in $build"
bench_build "$build" KORVE korve_kernel_bench
bench_baseline KORVE
korve=$build/korve/KORVE

size=$((size_mib * 1024 * 1024))
work=$(mktemp -d)
trap 'rm -rf "$work"; [[ ${KEEP_DATA:-0} = 1 ]] || rm -f "$data"' EXIT
if [[ ! -f $data || $(stat -c %s "$data") -ne $size ]]; then
  echo "== writing $size_mib MiB of random bytes to $data"
  head -c "$size" /dev/urandom >"$data"
fi
cat "$data" >/dev/null  # into the page cache
"$korve" "$data" >/dev/null || { echo "KORVE failed on $data" >&2; exit 1; }

echo "== kernels on one cached block"
"$build/bench/korve/korve_kernel_bench"

pair_reset
pair_add KORVE "" "$korve" "$data"
if [[ -n $BASELINE_BUILD ]]; then
  pair_add "KORVE $BASELINE_NAME" "" "$BASELINE_BUILD/korve/KORVE" "$data"
fi
pair_add "dd bs=$block" "" dd if="$data" of=/dev/null bs=$block status=none
pair_goal "dd bs=$block" 1.11   # KORVE at least 0.9 times as fast as dd
pair_add cat "" cat "$data"
pair_add sum "" sum "$data"
pair_goal sum 0.1               # at least 10 times as fast as sum
pair_add cksum "" cksum "$data"
pair_goal cksum 0.77            # at least 1.3 times as fast as cksum
pair_run "$size_mib MiB"
awk -v b="$size" -v t="$(pair_median KORVE)" 'BEGIN { printf "   KORVE: %.2f GB/s (median)\n", b / t / 1e9 }'
# No reader with the same block size beats dd, so dd against sum bounds
# what KORVE can reach against sum on this machine.
echo "   Read floor: dd bs=$block takes $(pair_ratio "dd bs=$block" sum) of sum's time on this machine"
