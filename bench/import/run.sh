#!/usr/bin/env bash
# Benchmark: a batch import of 1,000,000 fixed-width records (record length
# 40, four fields) by fiximp into a fresh table, paired round by round (see
# bench/paired.sh) against cp of the source file, dd writing a table of the
# same bytes to the disk and waiting for it (what any import that keeps its
# table through a power cut must wait for at least), sqlite3 importing the
# equivalent CSV into a fresh database, mawk cutting the fields with substr,
# cut -c and, with BENCH_BASELINE=<commit>, the fiximp of that commit.
# Prints records per second, the ratios against the goals, fiximp's peak
# memory and the instructions it executes per record (valgrind: a count the
# machine's load does not change). Then an Append of the same records into
# a table that already holds them (three fields: a table of four would not
# have the block numbers for twice the records), and the record-length scan
# (length_scan_bench, the scan without the screen) against mawk and wc -L
# finding the longest line.
#
#   bash bench/import/run.sh
#   BENCH_BASELINE=main bash bench/import/run.sh     # before / after in one run
# Environment: BENCH_RECORDS (1000000), BENCH_ROUNDS (15), BENCH_BUILD_DIR
# (build), BENCH_ONLY (import, append or length: that round alone),
# BENCH_INSTRUCTIONS=0 (no valgrind count), TMPDIR for the files.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
source "$root/bench/paired.sh"
records=${BENCH_RECORDS:-1000000}
build=$(bench_build_dir)
only=${BENCH_ONLY:-}

bench_tools sqlite3 mawk coreutils time valgrind
bench_build "$build" fiximp tabread length_scan_bench
bench_baseline fiximp length_scan_bench
fiximp="$build/fiximp/shell/fiximp"
lengthScan="$build/bench/import/length_scan_bench"
tabread="$build/tools/tabread/tabread"
baseline=${BASELINE_BUILD:+$BASELINE_BUILD/fiximp/shell/fiximp}
baselineLength=${BASELINE_BUILD:+$BASELINE_BUILD/bench/import/length_scan_bench}

work=$(mktemp -d "${TMPDIR:-/tmp}/fiximp-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work"

# One spec-file record: class and item letter, payload length (LE), text, NUL.
specRecord() { printf '%s%s' "$1" "$2"; printf "\\x$(printf %02x $((${#3} + 1)))\\x00"; printf '%s\0' "$3"; }
# writeSpec SPECFILE SOURCEFILE [TABLE ACTION FIELDS]: the benchmark's spec,
# by default an Overwrite of BENCH with the four fields; FIELDS 3 leaves out
# Quantity.
writeSpec() {
  { specRecord C B BOF; specRecord C N "${5:-4}"
    specRecord T T "${3:-BENCH}"; specRecord T A "${4:-Overwrite}"; specRecord T S "$2"; specRecord T L 40
    specRecord F N Name; specRecord F T A20; specRecord F S 1; specRecord F L 20
    specRecord F N Amount; specRecord F T N; specRecord F S 21; specRecord F L 10
    specRecord F N Day; specRecord F T D; specRecord F S 31; specRecord F L 8
    if [[ ${5:-4} = 4 ]]; then
      specRecord F N Quantity; specRecord F T S; specRecord F S 39; specRecord F L 2
    fi
    specRecord C E EOF; } > "$1"
}

echo "Generating $records records of 40 columns..."
mawk -v records="$records" -v csv=SOURCE.CSV -f "$root/bench/import/generate.awk" > SOURCE.TXT
writeSpec BENCH.SPC SOURCE.TXT
mawk -v records=$((records / 10)) -v csv=/dev/null -f "$root/bench/import/generate.awk" > SMALL.TXT
writeSpec SMALL.SPC SMALL.TXT
writeSpec BASE.SPC SOURCE.TXT APPBASE Overwrite 3
writeSpec APPEND.SPC SOURCE.TXT APPENDED Append 3
sqlite3 empty.sqlite3 'CREATE TABLE sales(name TEXT, amount REAL, day TEXT, quantity INTEGER);'
printf '%s bytes of source, %s bytes of CSV\n\n' "$(stat -c %s SOURCE.TXT)" "$(stat -c %s SOURCE.CSV)"
# The files just written go to the disk now, not while the first tool runs.
sync

# checkImported OUTPUT TABLE: the summary counts every record and the table
# holds them all.
checkImported() {
  grep -q "$(printf '%5d' "$records") Records Imported" "$1" ||
    { echo "run.sh: fiximp did not import every record:" >&2; cat "$1" >&2; exit 1; }
  local stored
  stored=$("$tabread" --csv "$2" | grep -c '/' || true)
  [[ $stored -ge $records ]] || { echo "run.sh: $2 holds $stored records" >&2; exit 1; }
}

importRound() {
  "$fiximp" BENCH.SPC </dev/null >fiximp.out
  checkImported fiximp.out BENCH
  cp BENCH.db TABLE.BYTES
  pair_reset
  # Every round starts without the table, as every sqlite3 round starts
  # without its database (replacing an existing table would add the file
  # system's truncation of the old file).
  pair_add fiximp "rm -f BENCH.db" "$fiximp" BENCH.SPC
  if [[ -n $baseline ]]; then
    pair_add "fiximp $BASELINE_NAME" "rm -f BENCH.db" "$baseline" BENCH.SPC
    pair_goal "fiximp $BASELINE_NAME" 0.5
  fi
  pair_add "cp of the source" "rm -f COPY.TXT" cp SOURCE.TXT COPY.TXT
  pair_goal "cp of the source" 2.0
  pair_add "dd of the table, synced" "rm -f SYNCED.db" \
    dd if=TABLE.BYTES of=SYNCED.db bs=1M conv=fdatasync status=none
  pair_add "sqlite3 .import (CSV)" "cp empty.sqlite3 bench.sqlite3" \
    sqlite3 bench.sqlite3 '.mode csv' '.import SOURCE.CSV sales'
  pair_goal "sqlite3 .import (CSV)" 0.0667
  pair_add "mawk substr + trim" "" mawk -f "$root/bench/import/cut_fields.awk" SOURCE.TXT
  pair_goal "mawk substr + trim" 0.2
  pair_add "cut -c" "" cut -c 1-20,21-30,31-38,39-40 --output-delimiter=, SOURCE.TXT
  pair_run "Batch import of $records records x 4 fields into a fresh table"
  local rows
  rows=$(sqlite3 bench.sqlite3 'SELECT count(*) FROM sales;')
  [[ $rows = "$records" ]] || { echo "run.sh: sqlite3 imported $rows rows" >&2; exit 1; }
  importFigures
}

# records/s, peak memory and instructions per record, of this build and the
# baseline's.
importFigures() {
  local median
  median=$(pair_median fiximp)
  awk -v n="$records" -v t="$median" 'BEGIN { printf "   fiximp: %.0f records/s (median)\n", n / t }'
  if [[ -n $baseline ]]; then
    median=$(pair_median "fiximp $BASELINE_NAME")
    awk -v n="$records" -v t="$median" -v b="$BASELINE_NAME" \
      'BEGIN { printf "   fiximp %s: %.0f records/s (median)\n", b, n / t }'
  fi
  local binary label large small
  for binary in "$fiximp" ${baseline:+"$baseline"}; do
    label=fiximp
    if [[ $binary != "$fiximp" ]]; then label="fiximp $BASELINE_NAME"; fi
    rm -f BENCH.db; large=$(bench_peak_kb "$binary" BENCH.SPC)
    small=$(bench_peak_kb "$binary" SMALL.SPC)
    awk -v l="$large" -v s="$small" -v n="$records" -v who="$label" 'BEGIN {
      printf "   %s peak memory: %.1f MB for %d records, %.1f MB for %d (goal: under 10 MB) %s\n",
             who, l / 1024, n, s / 1024, n / 10, (l < 10240 && s < 10240 ? "met" : "NOT met") }'
    if [[ ${BENCH_INSTRUCTIONS:-1} != 0 ]]; then
      rm -f BENCH.db
      awk -v i="$(bench_instructions "$binary" BENCH.SPC)" -v n="$records" -v who="$label" \
        'BEGIN { printf "   %s: %.0f instructions a record (%d in all)\n", who, i / n, i }'
    fi
  done
}

appendRound() {
  "$fiximp" BASE.SPC </dev/null >/dev/null
  cp APPBASE.db APPENDED.db
  "$fiximp" APPEND.SPC </dev/null >append.out
  checkImported append.out APPENDED
  pair_reset
  # Each round starts from a copy of a table of the same records, written
  # to the disk first.
  pair_add "fiximp Append (3 fields)" "cp APPBASE.db APPENDED.db && sync" "$fiximp" APPEND.SPC
  if [[ -n $baseline ]]; then
    pair_add "fiximp $BASELINE_NAME Append" "cp APPBASE.db APPENDED.db && sync" "$baseline" APPEND.SPC
  fi
  pair_run "Append of $records records to a table of $records"
}

lengthRound() {
  read -r scanned _ < <("$lengthScan" SOURCE.TXT)
  [[ $scanned = "$records" ]] ||
    { echo "run.sh: the Length scan counted $scanned records, not $records" >&2; exit 1; }
  pair_reset
  pair_add "fiximp Length scan" "" "$lengthScan" SOURCE.TXT
  if [[ -n $baselineLength ]]; then
    pair_add "Length scan $BASELINE_NAME" "" "$baselineLength" SOURCE.TXT
  fi
  pair_add "mawk length" "" mawk '{ if (length > m) m = length } END { print m }' SOURCE.TXT
  pair_goal "mawk length" 0.5
  pair_add "wc -L" "" wc -L SOURCE.TXT
  pair_goal "wc -L" 0.2
  pair_run "Longest line of $records records (locale ${LC_ALL:-${LANG:-unset}})"
}

if [[ -z $only || $only = import ]]; then importRound; fi
if [[ -z $only || $only = append ]]; then appendRound; fi
if [[ -z $only || $only = length ]]; then lengthRound; fi
