#!/usr/bin/env bash
# KORVE against its peers on a 1 GiB file of random bytes in the page cache:
# dd with KORVE's block size (the floor for reading), cat, sum and cksum.
# Prints each tool's throughput and KORVE's ratios against the goals.
#
#   bash bench/korve/run.sh
# Environment: BUILD_DIR (default build), RUNS (rounds, default 10), SIZE_MIB
# (default 1024), TMPDIR for the data file, KEEP_DATA=1 to keep it.
#
# Timing is paired: each round runs every tool once, in an order that turns
# from round to round, so that a change in the machine's load falls on all
# tools alike. The ratios are the medians of the per-round ratios.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${BUILD_DIR:-$root/build}
[[ $build = /* ]] || build=$root/$build
rounds=${RUNS:-10}
size_mib=${SIZE_MIB:-1024}
data=${TMPDIR:-/tmp}/korve_bench_${size_mib}MiB.bin
block=28672

"$root/scripts/setup.sh" --tests hyperfine

echo "== building KORVE (Release) in $build"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j "$(nproc)" --target KORVE korve_kernel_bench >/dev/null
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

names=(KORVE "dd bs=$block" cat sum cksum)
commands=("$korve $data" "dd if=$data of=/dev/null bs=$block status=none" "cat $data"
          "sum $data" "cksum $data")
count=${#names[@]}

# One round: every tool once, starting with tool number $1. hyperfine sends
# each command's output to /dev/null.
round() {
  local args=() i k
  for ((i = 0; i < count; i++)); do
    k=$(((i + $1) % count))
    args+=(-n "${names[k]}" "${commands[k]}")
  done
  hyperfine -N --runs 1 --style none --export-csv "$work/round.csv" "${args[@]}" >/dev/null
}

echo "== $rounds paired rounds on $size_mib MiB (after one warm-up round)"
round 0
: >"$work/times.csv"
for ((r = 1; r <= rounds; r++)); do
  round "$r"
  tail -n +2 "$work/round.csv" | awk -F, -v r="$r" '{ print r "," $1 "," $2 }' >>"$work/times.csv"
  printf '.'
done
echo

# times.csv: round,tool,seconds
tool_list=$(IFS='|'; echo "${names[*]}")
awk -F, -v bytes="$size" -v rounds="$rounds" -v tool_list="$tool_list" '
  function median(list, n,    sorted, i, j, t) {
    for (i = 1; i <= n; i++) sorted[i] = list[i]
    for (i = 2; i <= n; i++)
      for (j = i; j > 1 && sorted[j - 1] > sorted[j]; j--) {
        t = sorted[j]; sorted[j] = sorted[j - 1]; sorted[j - 1] = t
      }
    return n % 2 ? sorted[(n + 1) / 2] : (sorted[n / 2] + sorted[n / 2 + 1]) / 2
  }
  BEGIN { tools = split(tool_list, order, "|") }
  { time[$2, $1] = $3 }
  END {
    printf "\n%-12s %10s %10s %10s\n", "tool", "median s", "min s", "GB/s"
    for (i = 1; i <= tools; i++) {
      t = order[i]; lo = 1e9
      for (r = 1; r <= rounds; r++) { list[r] = time[t, r]; if (list[r] < lo) lo = list[r] }
      m[t] = median(list, rounds)
      printf "%-12s %10.4f %10.4f %10.2f\n", t, m[t], lo, bytes / m[t] / 1e9
    }
    printf "\nKORVE throughput against each tool (median of per-round ratios; goal):\n"
    for (i = 1; i <= tools; i++) {
      t = order[i]
      if (t == "KORVE") continue
      for (r = 1; r <= rounds; r++) list[r] = time[t, r] / time["KORVE", r]
      ratio = median(list, rounds)
      goal = 0
      if (t ~ /^dd/) goal = 0.9
      if (t == "cksum") goal = 1.3
      if (t == "sum") goal = 10
      printf "  vs %-12s %6.2fx", t, ratio
      if (goal) printf "   goal >= %sx: %s", goal, (ratio >= goal ? "met" : "NOT met")
      printf "\n"
    }
    # No reader with the same block size beats dd, so dd against sum bounds
    # what KORVE can reach against sum on this machine.
    for (i = 1; i <= tools; i++) if (order[i] ~ /^dd/) floor = order[i]
    for (r = 1; r <= rounds; r++) list[r] = time["sum", r] / time[floor, r]
    printf "\nRead floor: %s is %.2fx sum on this machine\n", floor, median(list, rounds)
  }
' "$work/times.csv"
