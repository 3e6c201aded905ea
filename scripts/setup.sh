#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, where missing.
#   setup.sh [EXTRA_PACKAGE...]   (the benchmarks name the tools they time)
set -euo pipefail

packages=(build-essential cmake pkg-config libgtest-dev libgmock-dev libncurses-dev libarchive-dev
          tmux faketime libfaketime mtools dosfstools "$@")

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
