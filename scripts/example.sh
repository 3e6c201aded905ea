#!/usr/bin/env bash
# Runs the example import of examples/sales in batch mode in a scratch
# directory (the repository is never written to) and prints the table made.
#   example.sh [BUILD_DIR]   (default: build)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
fiximp="$build/fiximp/shell/fiximp"
tabread="$build/tools/tabread/tabread"
for program in "$fiximp" "$tabread"; do
  [ -x "$program" ] || { echo "example.sh: $program is not built" >&2; exit 1; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/fiximp-example.XXXXXX")
trap 'rm -rf "$work"' EXIT
cp "$root/examples/sales/SALES.SPC" "$root/examples/sales/SALES.TXT" "$work/"
cd "$work"

echo "\$ fiximp SALES.SPC"
status=0
"$fiximp" SALES.SPC </dev/null || status=$?
# The example's source holds six deliberate data exceptions: status 6.
if [ "$status" -ne 0 ] && [ "$status" -ne 6 ]; then
  echo "example.sh: fiximp ended with status $status" >&2
  exit "$status"
fi
echo
echo "\$ tabread SALES   (the header and the first 20 records)"
"$tabread" SALES > SALES.LST
head -n 33 SALES.LST
