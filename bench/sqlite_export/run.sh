#!/usr/bin/env bash
# Benchmark: tabread --sqlite writing the import benchmark's table (1,000,000
# records of four fields: A20, N, D, S) into a new SQLite database, against
# the way there without it: tabread --csv | sqlite3 ".import --csv", also
# into a new database. The two run in turns, BENCH_PAIRS (15) pairs with the
# order changed from pair to pair, and the figure is the median of each
# pair's ratio, so that a busy machine slows both sides of a pair alike.
# Prints the medians, the ratio, tabread's peak memory for the whole table
# and for a tenth of it (flat memory: the same), and the machine's load.
#   bench/sqlite_export/run.sh   (BENCH_RECORDS=N: another size; BENCH_BUILD_DIR: another build)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
records=${BENCH_RECORDS:-1000000}
pairs=${BENCH_PAIRS:-15}
build=${BENCH_BUILD_DIR:-$root/build}

for tool in sqlite3 mawk /usr/bin/time; do
  command -v "$tool" >/dev/null || { echo "run.sh: $tool is not installed" >&2; exit 1; }
done
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j "$(nproc)" --target fiximp tabread spectext >/dev/null
fiximp="$build/fiximp/shell/fiximp"
tabread="$build/tools/tabread/tabread"
spectext="$build/tools/spectext/spectext"

work=$(mktemp -d "${TMPDIR:-/tmp}/sqlite-export-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work"

# importTable TABLE RECORDS: the import benchmark's records, imported by fiximp.
importTable() {
  mawk -v records="$2" -v csv=/dev/null -f "$root/bench/import/generate.awk" > "$1.TXT"
  printf '%s\n' "Table Name: $1" "Action: Overwrite" "Source File Name: $1.TXT" \
    "Record Length: 40" "Field: Name A20 1 20" "Field: Amount N 21 10" \
    "Field: Day D 31 8" "Field: Quantity S 39 2" > "$1.txt"
  "$spectext" write "$1.txt" "$1.SPC"
  "$fiximp" "$1.SPC" </dev/null >"$1.log" ||
    { echo "run.sh: the import of $1 failed:" >&2; cat "$1.log" >&2; exit 1; }
  rm -f "$1.TXT"
}
echo "Importing $records records..."
importTable BENCH "$records"
importTable SMALL $((records / 10))
sync

runExport() { "$tabread" --sqlite export.sqlite BENCH; }
runPeer() { "$tabread" --csv BENCH | sqlite3 peer.sqlite '.import --csv /dev/stdin BENCH'; }
# seconds COMMAND: the time of one run, each starting without its database.
seconds() {
  rm -f export.sqlite peer.sqlite
  local start=$EPOCHREALTIME
  "$@"
  awk -v s="$start" -v e="$EPOCHREALTIME" 'BEGIN { printf "%.4f\n", e - s }'
}

echo "Load before:$(uptime)"
for ((i = 0; i < pairs; i++)); do
  if ((i % 2 == 0)); then
    e=$(seconds runExport); p=$(seconds runPeer)
  else
    p=$(seconds runPeer); e=$(seconds runExport)
  fi
  echo "$e $p"
done > pairs.txt
echo "Load after: $(uptime)"

# Both ways give every record, the export's typed.
rm -f export.sqlite peer.sqlite
runExport
exported=$(sqlite3 export.sqlite 'SELECT count(*) FROM BENCH')
types=$(sqlite3 export.sqlite 'SELECT DISTINCT typeof(Name), typeof(Amount), typeof(Day), typeof(Quantity) FROM BENCH')
runPeer
imported=$(sqlite3 peer.sqlite 'SELECT count(*) FROM BENCH')
[[ $exported = "$records" && $imported = "$records" ]] ||
  { echo "run.sh: $exported and $imported rows, not $records" >&2; exit 1; }

rm -f export.sqlite; /usr/bin/time -f %M -o large.rss "$tabread" --sqlite export.sqlite BENCH
rm -f export.sqlite; /usr/bin/time -f %M -o small.rss "$tabread" --sqlite export.sqlite SMALL
rm -f peer.sqlite
"$tabread" --csv BENCH | /usr/bin/time -f %M -o peer.rss sqlite3 peer.sqlite '.import --csv /dev/stdin BENCH'

awk -v n="$records" -v types="$types" -v rl="$(cat large.rss)" -v rs="$(cat small.rss)" \
    -v rp="$(cat peer.rss)" '
  function median(a, count,  i, j, t) {
    for (i = 2; i <= count; i++) { t = a[i]; for (j = i - 1; j >= 1 && a[j] > t; j--) a[j + 1] = a[j]; a[j + 1] = t }
    return count % 2 ? a[(count + 1) / 2] : (a[count / 2] + a[count / 2 + 1]) / 2
  }
  { e[NR] = $1; p[NR] = $2; r[NR] = $1 / $2 }
  END {
    printf "\n%d records, %d pairs in turns (seconds, median)\n", n, NR
    printf "%-44s %8.3f %12.0f records/s\n", "tabread --sqlite", median(e, NR), n / median(e, NR)
    printf "%-44s %8.3f %12.0f records/s\n", "tabread --csv | sqlite3 .import --csv", median(p, NR), n / median(p, NR)
    ratio = median(r, NR)
    printf "median of the pairs ratio --sqlite / (--csv | .import): %.3f (goal: below 1) %s\n", ratio, (ratio < 1 ? "met" : "NOT met")
    printf "column types of the export: %s\n", types
    printf "tabread --sqlite peak memory: %.1f MB for %d records, %.1f MB for %d; sqlite3 .import: %.1f MB\n",
           rl / 1024, n, rs / 1024, n / 10, rp / 1024
  }' pairs.txt
