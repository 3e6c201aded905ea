#!/usr/bin/env bash
# The unpacker against Debian's unzip (unzip -o -q) and libarchive's bsdtar
# (bsdtar -xf), in paired rounds (bench/paired.sh), on three cases:
#   large     an archive of about 50 MB with a few hundred members, into an
#             empty directory (goals: at most 0.5 times unzip's time, 0.8
#             times bsdtar's);
#   small     20,000 small files in 20 directories, about 11 MB packed, into
#             an empty directory (goals: at most unzip's and bsdtar's time);
#   existing  the same archive over the files it holds (goal: at most 1.2
#             times unzip's time).
# With BENCH_BASELINE=<commit> the unpacker of that commit runs in the
# rounds too. Every tool extracts into the working directory.
#
#   bash bench/unpacker/run.sh
# Environment: BENCH_BUILD_DIR or BUILD_DIR (default build), BENCH_ROUNDS (rounds of the large
# case, default 9), SMALL_ROUNDS (of the other two, default 5), MEMBERS
# (of the large archive, default 380), BENCH_ONLY (large, small or
# existing), BENCH_BASELINE, TMPDIR for the archives and the files.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
source "$root/bench/paired.sh"
build=$(bench_build_dir)
members=${MEMBERS:-380}
only=${BENCH_ONLY:-}

bench_tools unzip libarchive-tools
echo "== building the unpacker (Release) in $build"
bench_build "$build" unpacker unpacker_bench_archive
bench_baseline unpacker
unpacker=$build/tools/unpacker/unpacker

work=$(mktemp -d "${TMPDIR:-/tmp}/unpacker_bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
"$build/bench/unpacker/unpacker_bench_archive" "$work/BENCH.ZIP" "$members"
"$build/bench/unpacker/unpacker_bench_archive" --small "$work/SMALL.ZIP"
cat "$work"/*.ZIP >/dev/null  # into the page cache

# agree ARCHIVE: every tool extracts the same tree.
agree() {
  local tool
  for tool in unpacker unzip bsdtar; do
    rm -rf "$work/check_$tool" && mkdir "$work/check_$tool"
    case $tool in
      unpacker) (cd "$work/check_$tool" && "$unpacker" /o "$1") ;;
      unzip) (cd "$work/check_$tool" && unzip -o -q "$1") ;;
      bsdtar) (cd "$work/check_$tool" && bsdtar -xf "$1") ;;
    esac
  done
  diff -r "$work/check_unpacker" "$work/check_unzip" >/dev/null &&
    diff -r "$work/check_unpacker" "$work/check_bsdtar" >/dev/null ||
    { echo "the extractions of $1 differ" >&2; exit 1; }
  echo "== $(basename "$1"): $(stat -c %s "$1") bytes, $(find "$work/check_unpacker" -type f | wc -l) files," \
    "$(du -sb "$work/check_unpacker" | cut -f1) bytes unpacked"
  rm -rf "$work"/check_*
}

# extractRound ARCHIVE PREPARE TITLE [GOAL_UNZIP GOAL_BSDTAR]: the tools in
# turns, each in the directory $work/out, after PREPARE (shell text run
# there before each run).
extractRound() {
  local archive=$1 prepare=$2 title=$3
  pair_reset
  pair_add unpacker "$prepare" "$unpacker" /o "$archive"
  if [[ -n $BASELINE_BUILD ]]; then
    pair_add "unpacker $BASELINE_NAME" "$prepare" "$BASELINE_BUILD/tools/unpacker/unpacker" /o "$archive"
  fi
  pair_add "unzip -o -q" "$prepare" unzip -o -q "$archive"
  pair_add "bsdtar -xf" "$prepare" bsdtar -xf "$archive"
  if [[ -n ${4:-} ]]; then pair_goal "unzip -o -q" "$4"; fi
  if [[ -n ${5:-} ]]; then pair_goal "bsdtar -xf" "$5"; fi
  rm -rf "$work/out" && mkdir "$work/out"
  (cd "$work/out" && pair_run "$title")
}

# Each run into an empty directory; what the one before wrote is on the
# disk first, so that its write-back does not fall into the next run.
emptied='find . -mindepth 1 -delete && sync'

if [[ -z $only || $only = large ]]; then
  agree "$work/BENCH.ZIP"
  BENCH_ROUNDS=${BENCH_ROUNDS:-9} extractRound "$work/BENCH.ZIP" "$emptied" \
    "$members members ($(stat -c %s "$work/BENCH.ZIP") bytes packed), into an empty directory" 0.5 0.8
fi
if [[ -z $only || $only = small || $only = existing ]]; then agree "$work/SMALL.ZIP"; fi
if [[ -z $only || $only = small ]]; then
  BENCH_ROUNDS=${SMALL_ROUNDS:-5} extractRound "$work/SMALL.ZIP" "$emptied" \
    "20,000 small files in 20 directories, into an empty directory" 1.0 1.0
fi
if [[ -z $only || $only = existing ]]; then
  # The warm-up round writes the files; every later run finds them there.
  BENCH_ROUNDS=${SMALL_ROUNDS:-5} extractRound "$work/SMALL.ZIP" "sync" \
    "20,000 small files in 20 directories, over the same files" 1.2
fi
