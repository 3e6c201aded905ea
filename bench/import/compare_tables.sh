#!/usr/bin/env bash
# Byte comparison of imports: this build's fiximp and the fiximp of another
# commit (BENCH_BASELINE, default main) run the same batch imports, each
# after its dry run (--check), and every table they write must be the same
# file, byte for byte (but for the two bytes of the creation stamp, taken
# from the clock), with the same reports and exit statuses. The cases: the
# example of examples/, a generated source of every shape of number, date
# and text the conversion knows (good and bad), placed anywhere in their
# columns, with every line end, tabs and a Ctrl-Z; the same appended to a
# table whose fields have other types and are fewer; and the import
# benchmark's 1,000,000 records.
#
#   bash bench/import/compare_tables.sh
# Environment: BENCH_BASELINE (main), BENCH_BUILD_DIR (build),
# COMPARE_RECORDS (records of the generated source, 200000).
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
source "$root/bench/paired.sh"
build=$(bench_build_dir)
export BENCH_BASELINE=${BENCH_BASELINE:-main}
records=${COMPARE_RECORDS:-200000}

bench_tools mawk
bench_build "$build" fiximp
bench_baseline fiximp
ours="$build/fiximp/shell/fiximp"
theirs="$BASELINE_BUILD/fiximp/shell/fiximp"

work=$(mktemp -d "${TMPDIR:-/tmp}/fiximp-compare.XXXXXX")
trap '[[ -n ${KEEP_WORK:-} ]] || rm -rf "$work"' EXIT
cd "$work"

# One spec-file record: class and item letter, payload length (LE), text, NUL.
specRecord() { printf '%s%s' "$1" "$2"; printf "\\x$(printf %02x $((${#3} + 1)))\\x00"; printf '%s\0' "$3"; }
# writeSpec SPECFILE TABLE ACTION SOURCE RECORDLENGTH FIELD...; each FIELD
# is NAME:TYPE:START:LENGTH.
writeSpec() {
  local file=$1 table=$2 action=$3 source=$4 length=$5 field name type start width
  shift 5
  { specRecord C B BOF; specRecord C N "$#"
    specRecord T T "$table"; specRecord T A "$action"; specRecord T S "$source"; specRecord T L "$length"
    for field in "$@"; do
      IFS=: read -r name type start width <<<"$field"
      specRecord F N "$name"; specRecord F T "$type"; specRecord F S "$start"; specRecord F L "$width"
    done
    specRecord C E EOF; } >"$file"
}

# The generated source: 12 columns a field, each a text of one of the
# pools below or of random characters, placed left, right or between.
mawk -v records="$records" '
  BEGIN {
    n = split("0|-0|5|+17|$1,234.50|1,5|12.0|12.50|.5|5.|.|-.|-|-.5|$-5|-$5|$+5|(12.00)|1-2|1.2.3|12a|32767|32768|-32767|-32768|99999.99|1234567.8|9007199254740993|0.1|00000001|1e5|$|+|12345678901", numbers, "|")
    d = split("12/25/90|12-25-90|1/05/1990|1/5/90|1990/12/25|90/12/25|12/25|12/25/19901|13/01/90|12/32/90|12/00/90|00/10/90|12/25/2101|12/25/150|2/29/90|1/1/0|01/01/00|12/25/1899|12/25/2100|1/1/1900|2-3/1999|1990-1-25", dates, "|")
    t = split("Smith|A B|ABCDEFGHIJKL|x|Ann Lee 12", texts, "|")
    alphabet = "0123456789.,-+$/ x("
    srand(25)
    for (i = 1; i <= records; i++) {
      line = ""
      for (f = 1; f <= 6; f++) {
        r = rand()
        if (r < 0.35) v = numbers[1 + int(rand() * n)]
        else if (r < 0.65) v = dates[1 + int(rand() * d)]
        else if (r < 0.8) v = texts[1 + int(rand() * t)]
        else if (r < 0.85) v = ""
        else { v = ""; k = int(rand() * 12); for (j = 0; j < k; j++) v = v substr(alphabet, 1 + int(rand() * length(alphabet)), 1) }
        if (length(v) > 12) v = substr(v, 1, 12)
        pad = 12 - length(v); p = rand()
        before = p < 0.4 ? 0 : (p < 0.8 ? pad : int(pad / 2))
        line = line sprintf("%" before "s%s%" (pad - before) "s", "", v, "")
      }
      # Now and then a short line, a tab, a line that runs on; lines end
      # in CR LF, LF or CR.
      e = rand()
      if (e < 0.02) line = substr(line, 1, int(rand() * 72))
      else if (e < 0.03) line = substr(line, 1, 30) "\t" substr(line, 31)
      else if (e < 0.04) line = line "overhang"
      e = rand()
      printf "%s%s", line, (e < 0.6 ? "\r\n" : (e < 0.9 ? "\n" : "\r"))
    }
    printf "last line without its end\032ignored behind the Ctrl-Z"
  }' >MIXED.TXT
cp "$root/examples/sales/SALES.SPC" "$root/examples/sales/SALES.TXT" .
mawk -v records=1000000 -v csv=/dev/null -f "$root/bench/import/generate.awk" >BENCH.TXT

fields6() {
  local i=0 type start=1 out=()
  for type in "$@"; do out+=("F$((++i)):$type:$start:12"); start=$((start + 12)); done
  printf '%s\n' "${out[@]}"
}
mapfile -t createFields < <(fields6 A12 N '$' S D A3)
writeSpec MIXED.SPC MIXED Create MIXED.TXT 72 "${createFields[@]}"
# The same source appended with other types than the table's, and one
# field more than it has.
mapfile -t appendFields < <(fields6 N A12 D '$' S N)
writeSpec APPEND.SPC MIXED Append MIXED.TXT 80 "${appendFields[@]}" F7:D:73:8
writeSpec BENCH.SPC BENCH Create BENCH.TXT 40 Name:A20:1:20 Amount:N:21:10 Day:D:31:8 Quantity:S:39:2

# run FIXIMP DIR SPEC...: the imports in turn in DIR; their reports and
# statuses in DIR/report.
run() {
  local fiximp=$1 dir=$2 spec
  shift 2
  mkdir -p "$dir"
  cp ./*.TXT ./*.SPC "$dir"
  (cd "$dir" && for spec in "$@"; do
     # The dry run first, which must report what the import then does.
     status=0
     "$fiximp" --check "$spec" </dev/null >>report 2>&1 || status=$?
     echo "$spec --check: status $status" >>report
     status=0
     "$fiximp" "$spec" </dev/null >>report 2>&1 || status=$?
     echo "$spec: status $status" >>report
   done)
}
cases=(SALES.SPC MIXED.SPC APPEND.SPC BENCH.SPC)
run "$ours" ours "${cases[@]}"
run "$theirs" theirs "${cases[@]}"

failed=0
cmp -s ours/report theirs/report ||
  { echo "the reports differ:"; diff ours/report theirs/report | head -20 || true; failed=1; }
for table in SALES MIXED BENCH; do
  a=ours/$table.db b=theirs/$table.db
  if [[ ! -f $a || ! -f $b ]]; then
    echo "$table.db was not written by both"; failed=1
  elif [[ $(stat -c %s "$a") != $(stat -c %s "$b") ]]; then
    echo "$table.db: $(stat -c %s "$a") bytes here, $(stat -c %s "$b") in $BASELINE_NAME"; failed=1
  elif cmp -l "$a" "$b" | awk '$1 != 46 && $1 != 47 { found = 1 } END { exit !found }'; then
    echo "$table.db differs from $BASELINE_NAME's beyond the creation stamp:"
    cmp -l "$a" "$b" | awk '$1 != 46 && $1 != 47' | head -5; failed=1
  else
    echo "$table.db: the same $(stat -c %s "$a") bytes as $BASELINE_NAME's (creation stamp aside)"
  fi
done
echo "reports: $(grep -c 'Exception - Record' ours/report) data exceptions in $(wc -l <ours/report) lines," \
  "$(grep -q . <(diff ours/report theirs/report) && echo "not ")the same"
exit "$failed"
