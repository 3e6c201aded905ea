#!/usr/bin/env bash
# Sets up and builds what the main job needs (fiximp and tabread, without the
# test suite, in build-run/), then runs it: the example import of
# examples/sales in batch mode, and the table it made. Each step says one
# line; the setup's and the build's own output is shown only when they fail.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
build="$root/build-run"
mkdir -p "$build"
log="$build/build.log"
jobs=${JOBS:-$(nproc 2>/dev/null || echo 2)}
echo "run.sh: building fiximp and tabread in $build (log: $log)"
if ! { cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DTANGRIM_TESTS=OFF &&
       cmake --build "$build" -j "$jobs" --target fiximp tabread; } >"$log" 2>&1; then
  cat "$log" >&2
  echo "run.sh: the build failed (its log is above and in $log)" >&2
  exit 1
fi
echo "run.sh: running the example import"
exec "$root/scripts/example.sh" "$build"
