#!/usr/bin/env bash
# Sets up and builds, then runs the main job: KORVE over the built programs.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
"$root/scripts/build.sh" build
cd "$root/build"
./korve/KORVE korve/KORVE fiximp/shell/fiximp
