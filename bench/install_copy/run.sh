#!/usr/bin/env bash
# Copy speed of the installer's copy services against cp -r, and against
# cp -r followed by sync (the installer waits for the disk): a disk
# directory of FILES files, MEGABYTES in all, copied into an empty
# directory by each, in paired rounds (bench/paired.sh), beside the
# disk's own time to write as many bytes (dd oflag=direct); with
# BENCH_BASELINE=<commit> also by the copy services of that commit. Goal:
# the installer's time at most 1.05 times cp -r's.
#
#   bash bench/install_copy/run.sh
# Environment: BENCH_BUILD_DIR or BUILD_DIR (default build), MEGABYTES (50), FILES (300),
# BENCH_ROUNDS (15), BENCH_BASELINE, TMPDIR for the disk and the targets.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
source "$root/bench/paired.sh"
build=$(bench_build_dir)
megabytes=${MEGABYTES:-50}
files=${FILES:-300}

bench_tools coreutils
echo "== building install_copy_bench (Release) in $build"
bench_build "$build" install_copy_bench
bench_baseline install_copy_bench
bench=$build/bench/install_copy/install_copy_bench

work=$(mktemp -d "${TMPDIR:-/tmp}/install-copy-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/disk/BRAXEL1"
size=$((megabytes * 1024 * 1024 / files))
for ((i = 0; i < files; ++i)); do
  head -c "$size" /dev/urandom > "$work/disk/BRAXEL1/FILE$i.DAT"
done
cat "$work/disk/BRAXEL1"/* > /dev/null  # every copy reads from the page cache

mkdir "$work/ours" && "$bench" "$work/disk" "$work/ours" >/dev/null
cp -r "$work/disk/BRAXEL1" "$work/theirs"
cmp -s <(cd "$work/ours" && cat *) <(cd "$work/theirs" && cat *) || { echo "the copies differ" >&2; exit 1; }

pair_reset
pair_add "installer copy" "rm -rf '$work/ours' && mkdir '$work/ours'" "$bench" "$work/disk" "$work/ours"
if [[ -n $BASELINE_BUILD ]]; then
  pair_add "installer copy $BASELINE_NAME" "rm -rf '$work/ours' && mkdir '$work/ours'" \
    "$BASELINE_BUILD/bench/install_copy/install_copy_bench" "$work/disk" "$work/ours"
fi
pair_add "cp -r" "rm -rf '$work/theirs'" cp -r "$work/disk/BRAXEL1" "$work/theirs"
# The installer's copy waits for the disk before it puts files in place;
# cp -r followed by sync does as much.
pair_add "cp -r; sync" "rm -rf '$work/theirs'" bash -c 'cp -r "$1" "$2" && sync' - "$work/disk/BRAXEL1" "$work/theirs"
# The disk's own time for as many bytes, written straight to it: the least
# that any copy which waits for the disk can take.
pair_add "dd to the disk" "rm -f '$work/direct'" \
  dd if=/dev/zero of="$work/direct" bs=1M count="$megabytes" oflag=direct status=none
pair_goal "cp -r" 1.05
pair_run "Copying a disk directory of $files files, $megabytes MB"
