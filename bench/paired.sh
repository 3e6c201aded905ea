# Paired timing for the benchmarks (sourced by bench/*/run.sh).
#
# A machine shared with other work changes its speed from one second to the
# next, so two commands timed one after the other are not compared fairly.
# Here every round runs each command once, in an order that turns from
# round to round, and the figures are medians of per-round ratios: a change
# of load falls on both sides of each ratio alike. hyperfine does the runs.
#
#   source bench/paired.sh
#   bench_tools hyperfine sqlite3          # Debian packages, installed through scripts/setup.sh
#   bench_build "$build" fiximp            # this tree, Release
#   bench_baseline fiximp                  # BENCH_BASELINE=<commit>: that commit, built aside
#   pair_reset
#   pair_add fiximp "rm -f T.db" "$build/fiximp/shell/fiximp" T.SPC
#   pair_add cp "" cp SOURCE.TXT COPY.TXT
#   pair_goal cp 2.0                       # goal: fiximp's time at most 2.0 times cp's
#   pair_run "1,000,000-record import"     # BENCH_ROUNDS rounds (default 15), after one warm-up
#
# The first command added is the subject; each other is its peer. pair_run
# prints every command's median and fastest time, then for each peer the
# median of the per-round ratios subject time / peer time with its
# quartiles (the spread), the same as a speed ("2.00x as fast"), and the
# goal if one was set; and the machine's load before and after.
#
# Environment: BENCH_ROUNDS (rounds), BENCH_BASELINE (a commit to pair
# against, built once into BENCH_BASELINE_DIR, default
# ${TMPDIR:-/tmp}/tangrim-baseline/<commit>, and kept there for the next run).

bench_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
bench_work=${bench_work:-}

# bench_build_dir: the build directory of a benchmark, from BENCH_BUILD_DIR
# (or BUILD_DIR), relative to the tree's top or absolute; build/ by default.
bench_build_dir() {
  local dir=${BENCH_BUILD_DIR:-${BUILD_DIR:-build}}
  [[ $dir = /* ]] || dir=$bench_root/$dir
  printf '%s\n' "$dir"
}

# bench_tools PACKAGE...: the Debian packages a benchmark needs, installed
# where missing; hyperfine always.
bench_tools() {
  "$bench_root/scripts/setup.sh" hyperfine "$@"
}

# bench_build DIR TARGET...: a Release build of this tree in DIR.
bench_build() {
  local dir=$1
  shift
  cmake -S "$bench_root" -B "$dir" -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build "$dir" -j "$(nproc)" --target "$@" >/dev/null
}

# bench_baseline TARGET...: with BENCH_BASELINE set, builds those targets of
# that commit (its tree taken with git archive into a scratch directory,
# never a worktree of the repository) and sets BASELINE_BUILD to its build
# directory and BASELINE_NAME to a name for it; without, both are empty.
bench_baseline() {
  BASELINE_BUILD="" BASELINE_NAME=""
  [[ -n ${BENCH_BASELINE:-} ]] || return 0
  local commit
  commit=$(git -C "$bench_root" rev-parse --verify "${BENCH_BASELINE}^{commit}") ||
    { echo "bench: BENCH_BASELINE=$BENCH_BASELINE is no commit" >&2; exit 1; }
  local dir=${BENCH_BASELINE_DIR:-${TMPDIR:-/tmp}/tangrim-baseline/$commit}
  if [[ ! -f $dir/src/CMakeLists.txt ]]; then
    rm -rf "$dir/src" && mkdir -p "$dir/src"
    git -C "$bench_root" archive "$commit" | tar -x -C "$dir/src"
  fi
  echo "== building $BENCH_BASELINE (${commit:0:10}) in $dir/build" >&2
  cmake -S "$dir/src" -B "$dir/build" -DCMAKE_BUILD_TYPE=Release -DTANGRIM_TESTS=OFF >/dev/null
  cmake --build "$dir/build" -j "$(nproc)" --target "$@" >/dev/null
  BASELINE_BUILD=$dir/build
  BASELINE_NAME="$BENCH_BASELINE@${commit:0:7}"
  if [[ $commit = "$BENCH_BASELINE"* ]]; then BASELINE_NAME=${commit:0:7}; fi
}

# The machine's load averages over 1, 5 and 15 minutes.
bench_load() { cut -d' ' -f1-3 /proc/loadavg; }

# bench_instructions COMMAND...: the instructions the command executes in
# user space (valgrind's count, independent of the machine's load).
bench_instructions() {
  local log
  log=$(mktemp)
  valgrind --tool=cachegrind --cache-sim=no --cachegrind-out-file=/dev/null "$@" \
    </dev/null >/dev/null 2>"$log" || { cat "$log" >&2; rm -f "$log"; return 1; }
  awk '/I *refs:/ { gsub(",", "", $NF); print $NF }' "$log"
  rm -f "$log"
}

# bench_peak_kb COMMAND...: the command's peak resident size in KiB.
bench_peak_kb() {
  local out
  out=$(mktemp)
  /usr/bin/time -f %M -o "$out" "$@" </dev/null >/dev/null || { rm -f "$out"; return 1; }
  tail -n 1 "$out"
  rm -f "$out"
}

pair_names=() pair_prepares=() pair_commands=() pair_goals=()

pair_reset() { pair_names=() pair_prepares=() pair_commands=() pair_goals=(); }

# pair_add NAME PREPARE COMMAND...: PREPARE is shell text run before each
# timed run, outside the time ("" for none); COMMAND runs as it is, without
# a shell, from the working directory pair_run is called in.
pair_add() {
  local name=$1 prepare=$2
  shift 2
  pair_names+=("$name")
  pair_prepares+=("${prepare:-true}")
  pair_commands+=("$(printf '%q ' "$@")")
  pair_goals+=("")
}

# pair_goal NAME MAX: the subject's time is to be at most MAX times NAME's.
pair_goal() {
  local i
  for i in "${!pair_names[@]}"; do
    if [[ ${pair_names[i]} = "$1" ]]; then pair_goals[i]=$2; fi
  done
}

# One round, every command once, starting with number $1; appends
# "round,command number,seconds,user seconds,system seconds" lines to $2.
pair_round() {
  local first=$1 times=$2 count=${#pair_names[@]} args=() i k
  for ((i = 0; i < count; i++)); do
    k=$(((i + first) % count))
    printf '%s\n' "${pair_prepares[k]}" >"$bench_pair_dir/prepare$k.sh"
    args+=(--prepare "bash $bench_pair_dir/prepare$k.sh" -n "$k" "${pair_commands[k]}")
  done
  hyperfine -N --runs 1 --style none --export-csv "$bench_pair_dir/round.csv" "${args[@]}" >/dev/null ||
    { echo "bench: a command failed; run it by hand: ${pair_commands[*]}" >&2; return 1; }
  # command,mean,stddev,median,user,system,min,max: one run each
  tail -n +2 "$bench_pair_dir/round.csv" | awk -F, -v r="$first" '{ print r "," $1 "," $2 "," $5 "," $6 }' >>"$times"
}

# pair_run TITLE: the rounds, then the figures. Leaves the per-round times
# in $pair_times (see pair_round) for pair_ratio and pair_median.
pair_run() {
  local title=$1 rounds=${BENCH_ROUNDS:-15} r
  bench_pair_dir=$(mktemp -d "${TMPDIR:-/tmp}/bench-pair.XXXXXX")
  pair_times=$bench_pair_dir/times.csv
  : >"$pair_times"
  local loadBefore
  loadBefore=$(bench_load)
  echo "== $title: $rounds paired rounds after one warm-up (load $loadBefore)"
  pair_round 0 /dev/null || return 1
  for ((r = 1; r <= rounds; r++)); do
    pair_round "$r" "$pair_times" || return 1
    printf '.' >&2
  done
  echo >&2
  local names goals
  # Names may hold any character but the unit separator, which parts them.
  names=$(IFS=$'\037'; echo "${pair_names[*]}")
  goals=$(IFS=$'\037'; echo "${pair_goals[*]}")
  awk -F, -v names="$names" -v goals="$goals" -f "$bench_root/bench/paired_figures.awk" "$pair_times"
  echo "   load before $loadBefore, after $(bench_load) (1, 5, 15 minutes; $(nproc) cores)"
}

# pair_ratio NAME_A NAME_B: the median over the rounds of A's time / B's.
pair_ratio() {
  local a="" b="" i
  for i in "${!pair_names[@]}"; do
    if [[ ${pair_names[i]} = "$1" ]]; then a=$i; fi
    if [[ ${pair_names[i]} = "$2" ]]; then b=$i; fi
  done
  [[ -n $a && -n $b ]] || { echo "bench: pair_ratio: no command $1 or $2" >&2; return 1; }
  awk -F, -v a="$a" -v b="$b" -f "$bench_root/bench/paired_figures.awk" -v ratioOnly=1 "$pair_times"
}

# pair_median NAME: the median of NAME's times in seconds.
pair_median() {
  local i
  for i in "${!pair_names[@]}"; do
    if [[ ${pair_names[i]} = "$1" ]]; then
      awk -F, -v a="$i" -f "$bench_root/bench/paired_figures.awk" -v medianOnly=1 "$pair_times"
    fi
  done
}
