#!/usr/bin/env bash
# Builds the Debian package: installs what the build and the packaging need,
# builds the programs (without the test suite) in build-package/ with the
# compiler and linker flags of Debian's dpkg-buildflags (all hardening on)
# and makes the .deb there with CPack, its programs stripped. Where lintian
# is installed it checks the package: an error or a warning fails it, and so
# does an info tag that the README's packaging notes do not explain (or one
# they explain that no longer comes).
# Prints the package's path at the end.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# dpkg-shlibdeps and dpkg-buildflags (dpkg-dev) and file name the libraries'
# packages and give the flags.
"$root/scripts/setup.sh" dpkg-dev file
build="$root/build-package"
mkdir -p "$build"
rm -f "$build"/*.deb
log="$build/package.log"
jobs=${JOBS:-$(nproc 2>/dev/null || echo 2)}

# From the top directory, so that the file names the flags map are the tree's.
cd "$root"
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
flag() { dpkg-buildflags --get "$1"; }
# CMake reads no CPPFLAGS: the preprocessor's flags go in front of the
# compilers' own. The Release flags (-O3, link-time optimisation) follow.
flags=(
  -DCMAKE_C_FLAGS="$(flag CPPFLAGS) $(flag CFLAGS)"
  -DCMAKE_CXX_FLAGS="$(flag CPPFLAGS) $(flag CXXFLAGS)"
  -DCMAKE_EXE_LINKER_FLAGS="$(flag LDFLAGS)"
  -DCMAKE_STRIP="$root/scripts/strip_for_package.sh"
)

echo "package.sh: building in $build (log: $log)"
if ! { cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DTANGRIM_TESTS=OFF "${flags[@]}" &&
       cmake --build "$build" -j "$jobs" &&
       (cd "$build" && cpack -G DEB); } >"$log" 2>&1; then
  cat "$log" >&2
  echo "package.sh: the package could not be made (its log is above)" >&2
  exit 1
fi
debs=("$build"/*.deb)
deb=${debs[0]}
echo "package.sh: $(dpkg-deb -f "$deb" Package) $(dpkg-deb -f "$deb" Version), depends on $(dpkg-deb -f "$deb" Depends)"

if command -v lintian >/dev/null; then
  # The tags lintian shows at every level; root's notice is left out.
  status=0
  tags=$(lintian --pedantic --display-info --fail-on error,warning "$deb" 2>&1) || status=$?
  tags=$(grep -v '^running with root privileges' <<<"$tags" || true)
  [ -z "$tags" ] || echo "$tags"
  if [ "$status" -ne 0 ]; then
    echo "package.sh: lintian found errors or warnings in the package (above)" >&2
    exit 1
  fi
  # The info tags left are exactly those the README's packaging notes explain.
  given=$(sed -nE 's/^I: [^:]+: (.*)$/\1/p' <<<"$tags" | sort)
  explained=$(sed -nE 's/^\| `([a-z0-9-]+ [^`]*\[[^`]*\])` \|.*/\1/p' "$root/README.md" | sort)
  if [ "$given" != "$explained" ]; then
    echo "package.sh: the info tags are not those the README's packaging notes explain:" >&2
    diff <(echo "$explained") <(echo "$given") | sed -n 's/^> /  not explained: /p; s/^< /  no longer given: /p' >&2
    exit 1
  fi
  echo "package.sh: lintian: no error, no warning"
else
  echo "package.sh: lintian is not installed; the package is not checked"
fi
echo "package.sh: install it with: apt-get install $deb"
echo "$deb"
