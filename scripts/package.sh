#!/usr/bin/env bash
# Builds the Debian package: installs what the build and the packaging need,
# builds the programs (without the test suite) in build-package/ and makes
# the .deb there with CPack. Prints the package's path at the end.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# dpkg-shlibdeps (dpkg-dev) and file name the libraries' packages.
"$root/scripts/setup.sh" dpkg-dev file
build="$root/build-package"
mkdir -p "$build"
rm -f "$build"/*.deb
log="$build/package.log"
jobs=${JOBS:-$(nproc 2>/dev/null || echo 2)}
echo "package.sh: building in $build (log: $log)"
if ! { cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DTANGRIM_TESTS=OFF &&
       cmake --build "$build" -j "$jobs" &&
       (cd "$build" && cpack -G DEB); } >"$log" 2>&1; then
  cat "$log" >&2
  echo "package.sh: the package could not be made (its log is above)" >&2
  exit 1
fi
debs=("$build"/*.deb)
deb=${debs[0]}
echo "package.sh: $(dpkg-deb -f "$deb" Package) $(dpkg-deb -f "$deb" Version), depends on $(dpkg-deb -f "$deb" Depends)"
echo "package.sh: install it with: apt-get install $deb"
echo "$deb"
