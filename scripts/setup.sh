#!/usr/bin/env bash
# Installs the Debian packages the build needs, where missing.
#   setup.sh [--tests] [EXTRA_PACKAGE...]
# --tests adds what the test suite needs beyond the build (GoogleTest, the
# pseudo-terminal and clock tools, the tools that make, read and check the
# package and its manual pages, sqlite3 for the README's examples, and clang
# with its sanitizer and libFuzzer runtimes for the fuzz targets); the
# package and the benchmarks name the tools they use. The package manager's
# progress goes to a log, shown only when the installation fails: what is
# installed is said in one line.
set -euo pipefail

packages=(build-essential cmake pkg-config libncurses-dev libarchive-dev libsqlite3-dev mtools dosfstools)
if [ "${1-}" = --tests ]; then
  shift
  packages+=(libgtest-dev libgmock-dev tmux faketime libfaketime dpkg-dev file groff-base man-db lintian sqlite3
             clang libclang-rt-14-dev)
fi
packages+=("$@")

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
((${#missing[@]})) || exit 0

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
log=$(mktemp "${TMPDIR:-/tmp}/tangrim-setup.XXXXXX")
echo "setup.sh: installing ${missing[*]} (log: $log)"
if ! { $sudo env DEBIAN_FRONTEND=noninteractive apt-get update -qq &&
       $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"; } \
     >"$log" 2>&1 </dev/null; then
  cat "$log" >&2
  echo "setup.sh: the packages could not be installed (the package manager's log is above and in $log)" >&2
  exit 1
fi
rm -f "$log"
