#!/usr/bin/env bash
# Benchmark: tabread --sqlite writing the import benchmark's table (1,000,000
# records of four fields: A20, N, D, S) into a new SQLite database, against
# the way there without it: tabread --csv | sqlite3 ".import --csv", also
# into a new database. The two run in paired rounds (bench/paired.sh), the
# order turned from round to round, and the figure is the median of the
# per-round ratios, so that a busy machine slows both sides of a round
# alike; with BENCH_BASELINE=<commit> the tabread --sqlite of that commit
# runs in the rounds too. Prints the medians, the ratio, tabread's peak
# memory for the whole table and for a tenth of it (flat memory: the same),
# and the machine's load.
#   bench/sqlite_export/run.sh   (BENCH_RECORDS=N: another size; BENCH_BUILD_DIR: another build;
#   BENCH_ROUNDS, default 15)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
source "$root/bench/paired.sh"
records=${BENCH_RECORDS:-1000000}
build=$(bench_build_dir)

bench_tools sqlite3 mawk time
bench_build "$build" fiximp tabread spectext
bench_baseline tabread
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

pair_reset
pair_add "tabread --sqlite" "rm -f export.sqlite" "$tabread" --sqlite export.sqlite BENCH
if [[ -n $BASELINE_BUILD ]]; then
  pair_add "tabread $BASELINE_NAME --sqlite" "rm -f export.sqlite" \
    "$BASELINE_BUILD/tools/tabread/tabread" --sqlite export.sqlite BENCH
fi
# The pipe needs a shell, whose start is part of this side's time.
pair_add "tabread --csv | sqlite3 .import --csv" "rm -f peer.sqlite" \
  bash -c '"$0" --csv BENCH | sqlite3 peer.sqlite ".import --csv /dev/stdin BENCH"' "$tabread"
pair_goal "tabread --csv | sqlite3 .import --csv" 1.0
pair_run "Export of $records records"
awk -v n="$records" -v t="$(pair_median "tabread --sqlite")" \
  'BEGIN { printf "   tabread --sqlite: %.0f records/s (median)\n", n / t }'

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
    -v rp="$(cat peer.rss)" 'BEGIN {
    printf "   column types of the export: %s\n", types
    printf "   tabread --sqlite peak memory: %.1f MB for %d records, %.1f MB for %d; sqlite3 .import: %.1f MB\n",
           rl / 1024, n, rs / 1024, n / 10, rp / 1024
  }'
