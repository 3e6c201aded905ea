#!/usr/bin/env bash
# setup.sh on a machine that lacks packages, with a stand-in package manager
# as talkative as the real one on a fresh machine: one line says what is
# installed and nothing else shows; when the installation fails, its log is
# shown, and setup.sh fails.
#   check_setup.sh SOURCE_DIR
set -uo pipefail
setup="$1/scripts/setup.sh"
work=$(mktemp -d "${TMPDIR:-/tmp}/tangrim-setup-check.XXXXXX")
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

mkdir "$work/bin"
# Nothing is installed; apt-get prints a line per package step, and fails
# its install when FAIL_INSTALL is set.
printf '#!/bin/sh\nexit 1\n' >"$work/bin/dpkg-query"
cat >"$work/bin/apt-get" <<'FAKE'
#!/bin/sh
[ "$1" = update ] && { echo "Hit:1 http://deb.debian.org/debian bookworm InRelease"; exit 0; }
i=0
while [ $i -lt 400 ]; do echo "Unpacking package-$i ..."; i=$((i + 1)); done
[ -z "${FAIL_INSTALL-}" ] || { echo "E: Unable to locate package no-such-package" >&2; exit 100; }
FAKE
printf '#!/bin/sh\nexec "$@"\n' >"$work/bin/sudo"
chmod +x "$work/bin"/*

run() { PATH="$work/bin:$PATH" TMPDIR="$work" bash "$setup" "$@" >"$work/out" 2>"$work/err"; }

run cmake
status=$?
[ "$status" = 0 ] || fail "setup.sh ended with $status: $(cat "$work/err")"
[ "$(wc -l <"$work/out")" = 1 ] && grep -q '^setup.sh: installing .*cmake' "$work/out" ||
  fail "setup.sh printed more or other than one line: $(head -n 5 "$work/out")"
[ ! -s "$work/err" ] || fail "setup.sh wrote on standard error: $(head -n 5 "$work/err")"
ls "$work"/tangrim-setup.* >/dev/null 2>&1 && fail "setup.sh left its log behind after a success"

FAIL_INSTALL=1 run no-such-package
status=$?
[ "$status" != 0 ] || fail "setup.sh ended with 0 after a failed installation"
grep -q 'Unable to locate package no-such-package' "$work/err" || fail "the failure's log was not shown"
grep -q '^setup.sh: the packages could not be installed' "$work/err" || fail "no line said that setup.sh failed"

if [ "$failures" -gt 0 ]; then
  echo "$failures check(s) failed"
  exit 1
fi
echo "setup.sh is quiet, and shows its log on failure"
