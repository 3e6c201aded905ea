#!/usr/bin/env bash
# KORVE against its peers on a 1 GiB file of random bytes in the page cache:
# dd with KORVE's block size (the floor for reading), cat, sum and cksum.
# Prints each tool's throughput and KORVE's ratios against the goals.
#
#   bash bench/korve/run.sh
# Environment: BUILD_DIR (default build), RUNS (default 10), SIZE_MIB
# (default 1024), TMPDIR for the data file, KEEP_DATA=1 to keep it.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${BUILD_DIR:-$root/build}
[[ $build = /* ]] || build=$root/$build
runs=${RUNS:-10}
size_mib=${SIZE_MIB:-1024}
data=${TMPDIR:-/tmp}/korve_bench_${size_mib}MiB.bin
block=28672

command -v hyperfine >/dev/null || { echo "needs hyperfine (apt-get install hyperfine)" >&2; exit 1; }

echo "== building KORVE (Release) in $build"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j "$(nproc)" --target KORVE korve_kernel_bench >/dev/null
korve=$build/korve/KORVE

size=$((size_mib * 1024 * 1024))
if [[ ! -f $data || $(stat -c %s "$data") -ne $size ]]; then
  echo "== writing $size_mib MiB of random bytes to $data"
  head -c "$size" /dev/urandom >"$data"
fi
csv=$(mktemp)
trap 'rm -f "$csv"; [[ ${KEEP_DATA:-0} = 1 ]] || rm -f "$data"' EXIT
cat "$data" >/dev/null  # into the page cache
"$korve" "$data" >/dev/null || { echo "KORVE failed on $data" >&2; exit 1; }

echo "== kernels on one cached block"
"$build/bench/korve/korve_kernel_bench" 4

echo "== $runs runs each on $size_mib MiB (hyperfine, warm-up 1)"
# hyperfine sends each command's output to /dev/null.
hyperfine -N --warmup 1 --runs "$runs" --style basic --export-csv "$csv" \
  -n KORVE "$korve $data" \
  -n "dd bs=$block" "dd if=$data of=/dev/null bs=$block status=none" \
  -n cat "cat $data" \
  -n sum "sum $data" \
  -n cksum "cksum $data"

# CSV: command,mean,stddev,median,user,system,min,max (seconds).
awk -F, -v bytes="$size" '
  NR > 1 { order[++n] = $1; median[$1] = $4; sd[$1] = $3 }
  function gbps(t) { return bytes / t / 1e9 }
  END {
    printf "\n%-12s %10s %10s %10s\n", "tool", "median s", "stddev s", "GB/s"
    for (i = 1; i <= n; i++) {
      t = order[i]
      printf "%-12s %10.4f %10.4f %10.2f\n", t, median[t], sd[t], gbps(median[t])
    }
    k = median["KORVE"]
    printf "\nKORVE throughput ratios (goal in brackets):\n"
    printf "  vs dd bs=28672  %6.2fx  [>= 0.9x]  %s\n", median["dd bs=28672"] / k, verdict(median["dd bs=28672"] / k, 0.9)
    printf "  vs cksum        %6.2fx  [>= 1.3x]  %s\n", median["cksum"] / k, verdict(median["cksum"] / k, 1.3)
    printf "  vs sum          %6.2fx  [>= 10x]   %s\n", median["sum"] / k, verdict(median["sum"] / k, 10)
    printf "  vs cat          %6.2fx\n", median["cat"] / k
  }
  function verdict(r, goal) { return r >= goal ? "met" : "NOT met" }
' "$csv"
