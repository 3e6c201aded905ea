#!/usr/bin/env bash
# Copy speed of the installer's copy services against cp -r: a disk
# directory of FILES files, MEGABYTES in all, copied RUNS times by each;
# prints the medians and their ratio. Goal: the installer at least 0.8
# times as fast as cp -r (ratio = cp time / installer time >= 0.8).
#
#   bash bench/install_copy/run.sh
# Environment: BUILD_DIR (default build), MEGABYTES (50), FILES (300),
# RUNS (7), TMPDIR for the disk and the targets.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${BUILD_DIR:-$root/build}
[[ $build = /* ]] || build=$root/$build
megabytes=${MEGABYTES:-50}
files=${FILES:-300}
runs=${RUNS:-7}

echo "== building install_copy_bench (Release) in $build"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j "$(nproc)" --target install_copy_bench >/dev/null
bench=$build/bench/install_copy/install_copy_bench

work=$(mktemp -d "${TMPDIR:-/tmp}/install-copy-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/disk/BRAXEL1"
size=$((megabytes * 1024 * 1024 / files))
for ((i = 0; i < files; ++i)); do
  head -c "$size" /dev/urandom > "$work/disk/BRAXEL1/FILE$i.DAT"
done
cat "$work/disk/BRAXEL1"/* > /dev/null  # both copies read from the page cache

median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
ours=() theirs=()
for ((run = 1; run <= runs; ++run)); do
  rm -rf "$work/ours" "$work/theirs"; mkdir "$work/ours"
  ours+=("$("$bench" "$work/disk" "$work/ours")")
  start=$(date +%s.%N)
  cp -r "$work/disk/BRAXEL1" "$work/theirs"
  theirs+=("$(echo "$(date +%s.%N) - $start" | bc -l)")
done
cmp -s <(cd "$work/ours" && cat *) <(cd "$work/theirs" && cat *) || { echo "the copies differ" >&2; exit 1; }
o=$(printf '%s\n' "${ours[@]}" | median)
t=$(printf '%s\n' "${theirs[@]}" | median)
echo "installer copy: median $o s over $runs runs ($megabytes MB in $files files)"
echo "cp -r:          median $t s"
echo "ratio (cp time / installer time): $(echo "$t / $o" | bc -l | cut -c1-5) (goal >= 0.8)"
