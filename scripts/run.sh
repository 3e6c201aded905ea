#!/usr/bin/env bash
# Sets up and builds, then runs the main job: the example import of
# examples/sales in batch mode, and the table it made.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
"$root/scripts/build.sh" build
exec "$root/scripts/example.sh" "$root/build"
