#!/usr/bin/env bash
# Builds the libFuzzer targets (build-fuzz/: clang, AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs one of them on a copy of its kept
# seed corpus, so that the inputs libFuzzer adds stay out of the tree.
#   fuzz.sh                              lists the targets
#   fuzz.sh NAME [SECONDS [OPTION...]]   runs NAME for SECONDS (600 unless
#                                        given), with more libFuzzer options
# The grown corpus is $TMPDIR/tangrim-fuzz/NAME/corpus; findings (crash-*,
# timeout-*, leak-*) are written beside it. The exit status is libFuzzer's.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh" clang libclang-rt-14-dev
CC=clang CXX=clang++ "$root/scripts/build.sh" build-fuzz -DTANGRIM_FUZZ=ON -DTANGRIM_SANITIZE=ON \
  -DTANGRIM_TESTS=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo
manifest=$root/build-fuzz/fuzz_targets.txt

if (($# == 0)); then
  cut -d' ' -f1 "$manifest"
  exit 0
fi
name=$1
seconds=${2:-600}
shift $(($# < 2 ? $# : 2))
if ! read -r _ binary corpus < <(grep "^$name " "$manifest"); then
  echo "fuzz.sh: no fuzz target $name (fuzz.sh alone lists them)" >&2
  exit 2
fi

work=${TMPDIR:-/tmp}/tangrim-fuzz/$name
rm -rf "$work"
mkdir -p "$work/corpus"
cp -r "$corpus"/. "$work/corpus/"
cd "$work"
exec "$binary" -max_total_time="$seconds" -timeout=20 -print_final_stats=1 "$@" "$work/corpus"
