#!/usr/bin/env bash
# The unpacker against Debian's unzip on one archive of about 50 MB with a
# few hundred members: each round extracts it with `unpacker /o` and with
# `unzip -o -q` into empty directories, in an order that turns from round
# to round. Prints the medians and the unpacker's speed against unzip
# (goal: at least 0.8 times as fast).
#
#   bash bench/unpacker/run.sh
# Environment: BUILD_DIR (default build), RUNS (rounds, default 9), MEMBERS
# (default 380), TMPDIR for the archive and the extracted files.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${BUILD_DIR:-$root/build}
[[ $build = /* ]] || build=$root/$build
rounds=${RUNS:-9}
members=${MEMBERS:-380}

"$root/scripts/setup.sh" --tests unzip

echo "== building the unpacker (Release) in $build"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j 8 --target unpacker unpacker_bench_archive >/dev/null
unpacker=$build/tools/unpacker/unpacker

work=$(mktemp -d "${TMPDIR:-/tmp}/unpacker_bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
archive=$work/BENCH.ZIP
"$build/bench/unpacker/unpacker_bench_archive" "$archive" "$members"
cat "$archive" >/dev/null  # into the page cache

names=(unpacker unzip)
commands=("$unpacker /o $archive" "unzip -o -q $archive")

# Extracts with tool number $1 into an empty directory; prints seconds.
timed() {
  local out=$work/out_$1
  rm -rf "$out" && mkdir "$out" && sync
  local start end
  start=$(date +%s%N)
  (cd "$out" && ${commands[$1]})
  end=$(date +%s%N)
  awk -v ns=$((end - start)) 'BEGIN { printf "%.4f\n", ns / 1e9 }'
}

timed 0 >/dev/null && timed 1 >/dev/null  # warm-up, and a check that both agree
diff -r "$work/out_0" "$work/out_1" >/dev/null || { echo "the two extractions differ" >&2; exit 1; }
echo "== archive: $(stat -c %s "$archive") bytes, $members members," \
  "$(du -sb "$work/out_0" | cut -f1) bytes unpacked; $rounds paired rounds"

: >"$work/times.csv"
for ((r = 1; r <= rounds; r++)); do
  for ((i = 0; i < 2; i++)); do
    k=$(((i + r) % 2))
    echo "$r,${names[k]},$(timed "$k")" >>"$work/times.csv"
  done
  printf '.'
done
echo

awk -F, -v rounds="$rounds" '
  function median(list, n,    sorted, i, j, t) {
    for (i = 1; i <= n; i++) sorted[i] = list[i]
    for (i = 2; i <= n; i++)
      for (j = i; j > 1 && sorted[j - 1] > sorted[j]; j--) {
        t = sorted[j]; sorted[j] = sorted[j - 1]; sorted[j - 1] = t
      }
    return n % 2 ? sorted[(n + 1) / 2] : (sorted[n / 2] + sorted[n / 2 + 1]) / 2
  }
  { time[$2, $1] = $3 }
  END {
    printf "%-10s %10s\n", "tool", "median s"
    for (r = 1; r <= rounds; r++) { u[r] = time["unpacker", r]; z[r] = time["unzip", r] }
    printf "%-10s %10.4f\n%-10s %10.4f\n", "unpacker", median(u, rounds), "unzip", median(z, rounds)
    for (r = 1; r <= rounds; r++) ratio[r] = time["unzip", r] / time["unpacker", r]
    m = median(ratio, rounds)
    printf "\nunpacker speed against unzip -o -q (median of per-round ratios): %.2fx   goal >= 0.8x: %s\n",
           m, (m >= 0.8 ? "met" : "NOT met")
  }
' "$work/times.csv"
