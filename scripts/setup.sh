#!/usr/bin/env bash
# Installs the Debian packages the build needs, where missing.
#   setup.sh [--tests] [EXTRA_PACKAGE...]
# --tests adds what the test suite needs beyond the build (GoogleTest, the
# pseudo-terminal and clock tools, the tools that make and read the
# package and its manual pages, and clang with its sanitizer and libFuzzer
# runtimes for the fuzz targets); the package and the benchmarks name the
# tools they use.
set -euo pipefail

packages=(build-essential cmake pkg-config libncurses-dev libarchive-dev mtools dosfstools)
if [ "${1-}" = --tests ]; then
  shift
  packages+=(libgtest-dev libgmock-dev tmux faketime libfaketime dpkg-dev file groff-base man-db
            clang libclang-rt-14-dev)
fi
packages+=("$@")

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -qq
  $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
