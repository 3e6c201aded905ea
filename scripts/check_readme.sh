#!/usr/bin/env bash
# Runs every ```sh (or ```bash) block of a README, in the order it has them,
# as a user who pastes them would, and checks what each block's comment says
# it does (the convention is in README.md, "README blocks"). The programs are
# those of BUILD_DIR installed into a scratch prefix and put on the PATH; one
# scratch HOME serves the whole README, as one user's does.
#   check_readme.sh BUILD_DIR SOURCE_DIR [README]
# Blocks run in the terminal need tmux; without it they are reported as not
# run.
set -uo pipefail
build=$(cd "$1" && pwd)
source_dir=$(cd "$2" && pwd)
readme=${3:-$source_dir/README.md}
readme_name=$(basename "$readme")

# What a stand-in for a floppy needs: a sanitizer build's programs are larger
# than a disk holds, so a stand-in build tree gives them as small scripts.
readonly kDiskProgramRoom=600000
readonly kWaitSeconds=60

scratch=$(mktemp -d "${TMPDIR:-/tmp}/tangrim-readme.XXXXXX")
tmux_socket="$scratch/tmux.socket"
cleanup() {
  [ -S "$tmux_socket" ] && tmux -S "$tmux_socket" kill-server 2>/dev/null
  rm -rf "$scratch"
}
trap cleanup EXIT

failures=0 ran=0 skipped=0
fail() { echo "FAIL: $readme_name:$block_line: $*"; failures=$((failures + 1)); }

# --- The user's machine: the package's programs, a home, a temporary folder.
prefix="$scratch/usr"
if ! cmake --install "$build" --prefix "$prefix" >"$scratch/install.log" 2>&1; then
  cat "$scratch/install.log"
  echo "FAIL: the built programs could not be installed into $prefix"
  exit 1
fi
home="$scratch/home" tmp="$scratch/tmp"
mkdir -p "$home" "$tmp"
user_env=(HOME="$home" TMPDIR="$tmp" PATH="$prefix/bin:$PATH" LANG=C.UTF-8 LC_ALL=C.UTF-8
  README_SOURCE="$source_dir")

# A directory that looks like the repository's top directory after a build:
# links to the sources, and build/ for the build tree under test.
top="$scratch/top"
# Replaces the link $1 to a directory with a directory of links to its entries.
unfold() {
  local target
  target=$(readlink -f "$1")
  rm "$1" && mkdir "$1" && ln -s "$target"/* "$1"/
}
# build/$1 as a small script that runs it, where the program is too large
# for a floppy.
shrink() {
  local program=$build/$1 path=$top/build part
  [ "$(stat -c %s "$program")" -gt "$kDiskProgramRoom" ] || return 0
  IFS=/ read -ra parts <<<"$1"
  for part in "${parts[@]}"; do
    [ -L "$path" ] && unfold "$path"
    path=$path/$part
  done
  rm "$path" && printf '#!/bin/sh\nexec "%s" "$@"\n' "$program" >"$path" && chmod +x "$path"
}
mkdir "$top"
for entry in "$source_dir"/* "$source_dir"/.[!.]*; do
  case $(basename "$entry") in build* | .git) continue ;; esac
  [ -e "$entry" ] && ln -s "$entry" "$top/"
done
ln -s "$build" "$top/build"
shrink install/install
shrink tools/unpacker/unpacker

# --- One block: its directory, its run, its checks.
# The directives of the block at hand (see parse below).
declare -a d_files d_prints d_stderr d_then d_steps
d_top=0 d_terminal=0 d_status=0 d_skip=""

# Sets dir: the stand-in top directory, or a new one with the block's files.
make_block_directory() {
  if [ "$d_top" = 1 ]; then
    dir=$top
    return
  fi
  dir="$scratch/block-$block_line"
  mkdir -p "$dir"
  local file
  for file in "${d_files[@]}"; do
    cp "$source_dir/$file" "$dir/" || fail "files: $file is not in the repository"
  done
}

# The script that is run: the block, then its checks in the same shell
# (their output and the failed ones kept apart), ending with the block's
# status.
write_script() {
  local command
  {
    cat "$scratch/block.sh"
    echo '__readme_status=$?'
    for command in "${d_then[@]}"; do
      printf '(%s\n) >>%q 2>&1 </dev/null || printf "%%s\\n" %q >>%q\n' \
        "$command" "$scratch/then.out" "$command" "$scratch/then.failed"
    done
    echo 'exit $__readme_status'
  } >"$scratch/script.sh"
  rm -f "$scratch/then.out" "$scratch/then.failed"
}

# Sets status.
run_plain() {
  (cd "$dir" && env "${user_env[@]}" timeout "$kWaitSeconds" bash --noprofile --norc "$scratch/script.sh" \
    </dev/null >"$scratch/out" 2>"$scratch/err")
  status=$?
}

screen_text() { tmux -S "$tmux_socket" capture-pane -p -t main 2>/dev/null; }
wait_for_screen() {
  local deadline=$((SECONDS + kWaitSeconds))
  until screen_text | grep -qF -- "$1"; do
    [ "$SECONDS" -lt "$deadline" ] || return 1
    sleep 0.05
  done
}

# The block in an 80 x 25 terminal of a private tmux server, driven by its
# steps; its exit status is written by the shell that runs it. Sets status,
# empty when a step failed (and said so).
run_in_terminal() {
  local step kind value
  rm -f "$scratch/status"
  printf 'set -g status off\nset -g escape-time 0\nset -g default-terminal tmux-256color\n' >"$scratch/tmux.conf"
  tmux -S "$tmux_socket" -f "$scratch/tmux.conf" new-session -d -s main -x 80 -y 25 -c "$dir" \
    "env ${user_env[*]@Q} bash --noprofile --norc $scratch/script.sh; echo \$? >$scratch/status; sleep $kWaitSeconds" ||
    { fail "tmux could not start the block"; status=""; return; }
  for step in "${d_steps[@]}"; do
    kind=${step%%:*} value=${step#*: }
    case $kind in
      wait) wait_for_screen "$value" || { fail "never on the screen: $value"$'\n'"$(screen_text)"; break; } ;;
      keys) eval "tmux -S \"\$tmux_socket\" send-keys -t main $value" ;;
      run) (cd "$dir" && env "${user_env[@]}" bash -c "$value") >>"$scratch/err" 2>&1 ||
        { fail "run: $value failed: $(cat "$scratch/err")"; break; } ;;
    esac
  done
  if [ "$failures" -gt "$failures_before" ]; then
    tmux -S "$tmux_socket" kill-server 2>/dev/null
    status=""
    return
  fi
  local deadline=$((SECONDS + kWaitSeconds))
  until [ -s "$scratch/status" ] || [ "$SECONDS" -ge "$deadline" ]; do sleep 0.05; done
  screen_text >"$scratch/out"
  tmux -S "$tmux_socket" kill-server 2>/dev/null
  if [ -s "$scratch/status" ]; then status=$(cat "$scratch/status"); else status="none (still running after ${kWaitSeconds}s)"; fi
}

check_block() {
  local line command
  if [ "$status" != "$d_status" ]; then
    fail "ended with status $status, not $d_status"$'\n'"--- output:"$'\n'"$(cat "$scratch/out" "$scratch/err")"
    return
  fi
  for line in "${d_prints[@]}"; do
    grep -qxF -- "$line" "$scratch/out" || fail "did not print \"$line\""$'\n'"--- output:"$'\n'"$(cat "$scratch/out")"
  done
  if [ "${#d_stderr[@]}" = 0 ] && [ "$d_terminal" = 0 ]; then
    [ ! -s "$scratch/err" ] || fail "wrote on standard error:"$'\n'"$(cat "$scratch/err")"
  fi
  for line in "${d_stderr[@]}"; do
    grep -qxF -- "$line" "$scratch/err" || fail "did not write \"$line\" on standard error"$'\n'"$(cat "$scratch/err")"
  done
  while IFS= read -r command; do
    fail "then: $command failed"$'\n'"$(cat "$scratch/then.out")"
  done < <(cat "$scratch/then.failed" 2>/dev/null)
}

run_block() {
  if [ -n "$d_skip" ]; then
    skipped=$((skipped + 1))
    return
  fi
  if [ "$d_terminal" = 1 ] && ! command -v tmux >/dev/null; then
    echo "NOT RUN: $readme_name:$block_line: needs tmux, which is not installed"
    skipped=$((skipped + 1))
    return
  fi
  ran=$((ran + 1))
  local dir status
  write_script
  make_block_directory
  : >"$scratch/out"
  : >"$scratch/err"
  failures_before=$failures
  if [ "$d_terminal" = 1 ]; then run_in_terminal; else run_plain; fi
  [ -z "$status" ] || check_block
}

# --- The README: comments that begin "<!-- readme-test", then the block.
reset_directives() {
  d_files=() d_prints=() d_stderr=() d_then=() d_steps=()
  d_top=0 d_terminal=0 d_status=0 d_skip=""
}

# One directive line of a comment; false for one that is not known.
directive() {
  local line=$1 name value
  line=${line#"${line%%[![:space:]]*}"}
  line=${line%"${line##*[![:space:]]}"}
  [ -n "$line" ] || return 0
  name=${line%%:*}
  value=""
  [ "$name" = "$line" ] || value=${line#*:} value=${value# }
  case $name in
    top) d_top=1 ;;
    terminal) d_terminal=1 ;;
    files) read -ra d_files <<<"$value" ;;
    status) d_status=$value ;;
    prints) d_prints+=("$value") ;;
    stderr) d_stderr+=("$value") ;;
    then) d_then+=("$value") ;;
    skip) [ -n "$value" ] || return 1; d_skip=$value ;;
    wait | keys | run) d_steps+=("$name: $value") ;;
    *) return 1 ;;
  esac
}

reset_directives
number=0 state=text comment_end=0 block_line=0
: >"$scratch/block.sh"
while IFS= read -r text || [ -n "$text" ]; do
  number=$((number + 1))
  case $state in
    text)
      if [[ $text == '<!-- readme-test'* ]]; then
        reset_directives
        block_line=$number
        text=${text#'<!-- readme-test'}
        state=comment
      elif [[ $text =~ ^\`\`\`(sh|bash)[[:space:]]*$ ]]; then
        [ "$comment_end" = $((number - 1)) ] || reset_directives
        block_line=$number state=block
        : >"$scratch/block.sh"
        continue
      elif [[ $text == '```'* ]]; then
        state=other
      elif [ "$comment_end" = $((number - 1)) ] && [ "$comment_end" != 0 ]; then
        fail "the readme-test comment that ends here is not followed by a sh block"
      fi
      ;;
    block)
      if [[ $text =~ ^\`\`\`[[:space:]]*$ ]]; then
        run_block
        reset_directives
        state=text
      else
        printf '%s\n' "$text" >>"$scratch/block.sh"
      fi
      continue
      ;;
    other)
      [[ $text =~ ^\`\`\`[[:space:]]*$ ]] && state=text
      continue
      ;;
  esac
  if [ "$state" = comment ]; then
    ended=0
    if [[ $text == *'-->'* ]]; then
      text=${text%%-->*} ended=1
    fi
    directive "$text" || fail "unknown or incomplete directive: $text"
    if [ "$ended" = 1 ]; then
      state=text comment_end=$number
    fi
  fi
done <"$readme"

echo "$readme_name: $ran blocks run, $skipped not run"
if [ "$failures" -gt 0 ]; then
  echo "$failures check(s) failed"
  exit 1
fi
