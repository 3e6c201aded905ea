#!/usr/bin/env bash
# Draws the README's screen pictures (docs/*.svg) from the real programs in
# an 80 x 25 terminal (tmux), in their own colours.
#   make_pictures.sh [BUILD_DIR]          builds what it needs, writes docs/*.svg
#   make_pictures.sh --check BUILD_DIR    the committed pictures are what it draws now
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
check=0
if [ "${1-}" = --check ]; then
  check=1
  shift
fi
build=${1:-$root/build}
program="$build/docs/pictures/screen_pictures"

if [ "$check" = 0 ]; then
  [ -f "$build/CMakeCache.txt" ] || cmake -S "$root" -B "$build" -DTANGRIM_TESTS=ON >/dev/null
  cmake --build "$build" -j "$(nproc 2>/dev/null || echo 2)" --target screen_pictures >/dev/null
  "$program" "$root/docs"
  echo "make_pictures.sh: drew $(cd "$root/docs" && ls ./*.svg | wc -l) pictures in docs/"
  exit 0
fi

drawn=$(mktemp -d "${TMPDIR:-/tmp}/tangrim-pictures.XXXXXX")
trap 'rm -rf "$drawn"' EXIT
"$program" "$drawn"
status=0
names=$( (cd "$drawn" && ls ./*.svg; cd "$root/docs" && ls ./*.svg) 2>/dev/null | sort -u)
for name in $names; do
  name=${name#./}
  if ! cmp -s "$drawn/$name" "$root/docs/$name"; then
    echo "FAIL: docs/$name is not what the programs show now"
    status=1
  fi
done
[ "$status" = 0 ] && echo "the pictures in docs/ are what the programs show" ||
  echo "run scripts/make_pictures.sh to draw them again, and look at them before committing"
exit "$status"
