#!/usr/bin/env bash
# Benchmark: a batch import of 1,000,000 fixed-width records (record length
# 40) by fiximp, against the tools a user would otherwise take for the same
# data: sqlite3 importing the equivalent CSV, mawk cutting the fields with
# substr, and cut -c. Prints records per second, the ratios against the
# goals, and fiximp's peak memory. A separate round times an Append of the
# same records into a table that already holds them (three fields: a table
# of four would not have the block numbers for twice the records).
#   bench/import/run.sh   (BENCH_RECORDS=N: another size; BENCH_BUILD_DIR: another build)
# BENCH_APPEND_BASELINE=PATH of another fiximp binary adds BENCH_PAIRS (30)
# Append rounds taken in turns by that binary and this build's, with the
# median of each pair's ratio: on a busy machine the best of three rounds
# moves by more than a tenth from one run to the next.
# The Length round times the record-length scan (length_scan_bench, the
# scan without the screen) on the same file against mawk and wc -L
# finding the longest line; BENCH_ONLY=length runs that round alone.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
records=${BENCH_RECORDS:-1000000}
rounds=${BENCH_ROUNDS:-3}
build=${BENCH_BUILD_DIR:-$root/build}

only=${BENCH_ONLY:-}
for tool in sqlite3 mawk cut wc /usr/bin/time; do
  command -v "$tool" >/dev/null || { echo "run.sh: $tool is not installed" >&2; exit 1; }
done
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j "$(nproc)" --target fiximp tabread length_scan_bench >/dev/null
fiximp="$build/fiximp/shell/fiximp"
lengthScan="$build/bench/import/length_scan_bench"
tabread="$build/tools/tabread/tabread"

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
printf '%s bytes of source, %s bytes of CSV\n\n' "$(stat -c %s SOURCE.TXT)" "$(stat -c %s SOURCE.CSV)"
# The files just written go to the disk now, not while the first tool runs.
sync

now() { echo "$EPOCHREALTIME"; }
# best SECONDS of `rounds` runs of the command; the command named by
# `untimed`, if any, runs before each round outside the time
best() {
  local best="" start end
  for ((i = 0; i < rounds; i++)); do
    if [[ -n ${untimed:-} ]]; then "$untimed"; fi
    start=$(now); "$@"; end=$(now)
    best=$(awk -v s="$start" -v e="$end" -v b="$best" 'BEGIN { t = e - s; print (b == "" || t < b) ? t : b }')
  done
  echo "$best"
}

runFiximp() { /usr/bin/time -f %M -o fiximp.rss "$fiximp" BENCH.SPC </dev/null >fiximp.out; }
# Every fiximp round starts without the table, as every sqlite3 round
# starts without its database (replacing an existing table adds the file
# system's truncation and flush of the old file). Not timed.
removeTable() { rm -f BENCH.db; }
# The Append round starts from a copy of a table of the same records,
# written to the disk first. Not timed.
copyBaseTable() { cp APPBASE.db APPENDED.db; sync; }
runAppend() { "$fiximp" APPEND.SPC </dev/null >append.out; }
runSqlite() {
  rm -f bench.sqlite3
  sqlite3 bench.sqlite3 'CREATE TABLE sales(name TEXT, amount REAL, day TEXT, quantity INTEGER);'
  sqlite3 bench.sqlite3 '.mode csv' '.import SOURCE.CSV sales'
}
runMawk() {
  mawk '{ n = substr($0, 1, 20); sub(/ +$/, "", n); a = substr($0, 21, 10); sub(/^ +/, "", a)
          print n "," a "," substr($0, 31, 8) "," substr($0, 39, 2) + 0 }' SOURCE.TXT >/dev/null
}
runCut() { cut -c 1-20,21-30,31-38,39-40 --output-delimiter=, SOURCE.TXT >/dev/null; }

runLength() { "$lengthScan" SOURCE.TXT >length.out; }
runMawkLength() { mawk '{ if (length > m) m = length } END { print m }' SOURCE.TXT >mawk-length.out; }
runWcLength() { wc -L SOURCE.TXT >wc-length.out; }

# lengthRound: the scan against mawk and wc -L, one after the other.
lengthRound() {
  local tLength tMawkLength tWc
  tLength=$(best runLength)
  tMawkLength=$(best runMawkLength)
  tWc=$(best runWcLength)
  read -r scanned longest <length.out
  [[ $scanned = "$records" ]] ||
    { echo "run.sh: the Length scan counted $scanned records, not $records" >&2; exit 1; }
  awk -v l="$tLength" -v m="$tMawkLength" -v w="$tWc" -v n="$records" -v longest="$longest" \
      -v mawkLongest="$(cat mawk-length.out)" -v wcLongest="$(cut -d' ' -f1 wc-length.out)" \
      -v locale="${LC_ALL:-${LANG:-unset}}" 'BEGIN {
    printf "\nLength round (longest line of %d records; locale %s)\n", n, locale
    printf "%-28s %8s %14s\n", "tool (best of runs)", "seconds", "longest"
    printf "%-28s %8.3f %14d\n", "fiximp Length scan", l, longest
    printf "%-28s %8.3f %14d\n", "mawk length", m, mawkLongest
    printf "%-28s %8.3f %14d\n", "wc -L", w, wcLongest
    printf "Length / mawk:  %5.2f   (goal: at most 0.50) %s\n", l / m, (l / m <= 0.5 ? "met" : "NOT met")
    printf "Length / wc -L: %5.2f   (goal: at most 0.20) %s\n", l / w, (l / w <= 0.2 ? "met" : "NOT met")
  }'
}
if [[ $only = length ]]; then
  lengthRound
  exit 0
fi

tFiximp=$(untimed=removeTable best runFiximp)
rssLarge=$(cat fiximp.rss)
grep -q "$(printf '%5d' "$records") Records Imported" fiximp.out ||
  { echo "run.sh: fiximp did not import every record:" >&2; cat fiximp.out >&2; exit 1; }
stored=$("$tabread" --csv BENCH | grep -c '/' || true)
/usr/bin/time -f %M -o small.rss "$fiximp" SMALL.SPC </dev/null >/dev/null
rssSmall=$(cat small.rss)
"$fiximp" BASE.SPC </dev/null >/dev/null
tAppend=$(untimed=copyBaseTable best runAppend)
grep -q "$(printf '%5d' "$records") Records Imported" append.out ||
  { echo "run.sh: the Append did not import every record:" >&2; cat append.out >&2; exit 1; }
appended=$("$tabread" --csv APPENDED | grep -c '/' || true)
tSqlite=$(best runSqlite)
sqliteRows=$(sqlite3 bench.sqlite3 'SELECT count(*) FROM sales;')
tMawk=$(best runMawk)
tCut=$(best runCut)

awk -v n="$records" -v f="$tFiximp" -v a="$tAppend" -v appended="$appended" -v s="$tSqlite" -v m="$tMawk" -v c="$tCut" \
    -v rl="$rssLarge" -v rs="$rssSmall" -v stored="$stored" -v rows="$sqliteRows" 'BEGIN {
  printf "%-28s %8s %14s\n", "tool (best of runs)", "seconds", "records/s"
  printf "%-28s %8.3f %14.0f\n", "fiximp batch import", f, n / f
  printf "%-28s %8.3f %14.0f\n", "fiximp Append (3 fields)", a, n / a
  printf "%-28s %8.3f %14.0f\n", "sqlite3 .import (CSV)", s, n / s
  printf "%-28s %8.3f %14.0f\n", "mawk substr + trim", m, n / m
  printf "%-28s %8.3f %14.0f\n", "cut -c", c, n / c
  printf "\nrecords in the table: %d (sqlite3: %d); after the Append: %d\n", stored, rows, appended
  printf "fiximp / sqlite3: %5.1fx   (goal: at least 10x) %s\n", s / f, (s / f >= 10 ? "met" : "NOT met")
  printf "fiximp / mawk:    %5.1fx   (goal: at least 5x)  %s\n", m / f, (m / f >= 5 ? "met" : "NOT met")
  printf "fiximp / cut -c:  %5.1fx\n", c / f
  printf "fiximp peak memory: %.1f MB for %d records, %.1f MB for %d (goal: under 10 MB) %s\n",
         rl / 1024, n, rs / 1024, n / 10, (rl < 10240 && rs < 10240 ? "met" : "NOT met")
}'

lengthRound

# timeAppend FIXIMP: seconds of one Append round of that binary.
timeAppend() {
  copyBaseTable
  local start=$(now)
  "$1" APPEND.SPC </dev/null >/dev/null
  awk -v s="$start" -v e="$(now)" 'BEGIN { print e - s }'
}
if [[ -n ${BENCH_APPEND_BASELINE:-} ]]; then
  for ((i = 0; i < ${BENCH_PAIRS:-30}; i++)); do
    echo "$(timeAppend "$BENCH_APPEND_BASELINE") $(timeAppend "$fiximp")"
  done | awk '
    function median(a, n,  i, j, t) {
      for (i = 2; i <= n; i++) { t = a[i]; for (j = i - 1; j >= 1 && a[j] > t; j--) a[j + 1] = a[j]; a[j + 1] = t }
      return a[int((n + 1) / 2)]
    }
    { old[NR] = $1; new[NR] = $2; ratio[NR] = $2 / $1 }
    END {
      o = median(old, NR); b = old[1]; nw = median(new, NR); r = median(ratio, NR)
      printf "\nAppend in turns, %d pairs: baseline median %.3f s (best %.3f), this build median %.3f s; median of ratios %.3f\n", NR, o, b, nw, r
    }'
fi
