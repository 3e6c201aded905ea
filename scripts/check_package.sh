#!/usr/bin/env bash
# Makes the Debian package from a built tree, unpacks it into a scratch root
# and checks it there: every installed program answers --version, the
# installer is off the PATH, the dependencies name the libraries the programs
# link, the manual pages are the expected ones and format without a warning,
# the copyright and changelog are there, and lintian (where installed) gives
# no error and no warning.
#   check_package.sh BUILD_DIR VERSION PKGLIBDIR   (exit 77: a tool is missing)
# (cpack, dpkg-deb and groff; man(1) is used where installed)
set -uo pipefail
build=$1 version=$2 pkglibdir=$3

for tool in cpack dpkg-deb groff; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/tangrim-package.XXXXXX")
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

if ! cpack -G DEB -B "$work/out" --config "$build/CPackConfig.cmake" >"$work/cpack.log" 2>&1; then
  cat "$work/cpack.log"
  echo "FAIL: cpack could not make the package"
  exit 1
fi
debs=("$work"/out/*.deb)
[ -f "${debs[0]}" ] || { cat "$work/cpack.log"; echo "FAIL: cpack made no .deb"; exit 1; }
deb=${debs[0]}
echo "package: $(basename "$deb")"
root="$work/root"
dpkg-deb -x "$deb" "$root" || { echo "FAIL: dpkg-deb -x $deb"; exit 1; }

# The name and version, and the libraries the programs link.
[ "$(dpkg-deb -f "$deb" Package)" = tangrim-utils ] || fail "package name is not tangrim-utils"
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "package version is not $version"
depends=$(dpkg-deb -f "$deb" Depends)
echo "depends: $depends"
for library in libncursesw6 libarchive13 libsqlite3-0 libstdc++6 libc6; do
  case ", $depends," in
    *", $library "* | *", $library,"*) ;;
    *) fail "Depends does not name $library" ;;
  esac
done

# Each program runs from the scratch root and says its name and the version.
# Only system libraries are linked, so no library path is needed.
declare -A programs=(
  [usr/bin/fiximp]=fiximp [usr/bin/KORVE]=KORVE [usr/bin/korve]=KORVE
  [usr/bin/tabread]=tabread [usr/bin/spectext]=spectext [usr/bin/tangrim-install]=tangrim-install
  ["usr/$pkglibdir/install"]=install ["usr/$pkglibdir/unpacker"]=unpacker)
for program in "${!programs[@]}"; do
  [ -x "$root/$program" ] || { fail "/$program is not installed"; continue; }
  expected="${programs[$program]} (Tangrim utilities) $version"
  output=$(cd "$work" && "$root/$program" --version </dev/null 2>&1)
  [ "$output" = "$expected" ] || fail "/$program --version printed \"$output\", not \"$expected\""
done
[ "$(readlink "$root/usr/bin/korve")" = KORVE ] || fail "/usr/bin/korve is not a link to KORVE"
[ ! -e "$root/usr/bin/install" ] || fail "/usr/bin/install would hide the system's install(1)"

# The installed installer command needs drive A: named; it says so.
output=$(cd "$work" && env -u DOS_DRIVES "$root/usr/bin/tangrim-install" </dev/null 2>&1)
status=$?
[ "$status" = 1 ] && [[ "$output" == *"DOS_DRIVES maps no drive A:"* ]] ||
  fail "tangrim-install without drive A: ended with $status: $output"
# With A: named, the installer itself runs (and finds no terminal here).
output=$(cd "$work" && DOS_DRIVES="A=$work" TERM=dumb "$root/usr/bin/tangrim-install" </dev/null 2>&1)
[[ "$output" == "tangrim-install: cannot start the full screen"* ]] ||
  fail "tangrim-install with drive A: did not reach the installer: $output"

# Exactly these manual pages are there, gzip'd (korve's a link to KORVE's),
# and each formats without a warning.
man1="$root/usr/share/man/man1"
pages=$(cd "$man1" && ls | sort | paste -sd' ')
expected_pages="KORVE.1.gz fiximp.1.gz korve.1.gz spectext.1.gz tabread.1.gz tangrim-install.1.gz"
[ "$pages" = "$expected_pages" ] || fail "manual pages are \"$pages\", not \"$expected_pages\""
[ "$(readlink "$man1/korve.1.gz")" = KORVE.1.gz ] || fail "korve.1.gz is not a link to KORVE.1.gz"
# man finds each command's page by the command's name (KORVE's in any case).
if command -v man >/dev/null; then
  for command in fiximp KORVE korve spectext tabread tangrim-install; do
    MANPATH="$root/usr/share/man" man -w "$command" >/dev/null 2>&1 ||
      fail "man finds no page for $command"
  done
fi
for page in "$man1"/*.1.gz; do
  [ -f "$page" ] || continue
  if command -v man >/dev/null; then
    warnings=$(MANWIDTH=80 man -l --warnings "$page" 2>&1 >/dev/null)
  else
    warnings=$(gzip -dc "$page" | groff -ww -z -man 2>&1)
  fi
  [ -z "$warnings" ] || fail "$(basename "$page"): $warnings"
done

# The documentation Debian asks for: the copyright in the machine-readable
# format, and the changelog, whose latest entry is this version.
doc="$root/usr/share/doc/tangrim-utils"
docs=$(cd "$doc" 2>/dev/null && ls | sort | paste -sd' ')
[ "$docs" = "changelog.gz copyright" ] || fail "/usr/share/doc/tangrim-utils holds \"$docs\""
head -n 1 "$doc/copyright" 2>/dev/null |
  grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
  fail "copyright is not in the machine-readable format"
latest=$(gzip -dc "$doc/changelog.gz" 2>/dev/null | head -n 1)
[[ "$latest" == "tangrim-utils ($version) "* ]] ||
  fail "the changelog's latest entry is \"$latest\", not version $version"

# lintian, where installed: no error and no warning. (The info tags of a
# test build, which is not hardened, do not count here.)
if command -v lintian >/dev/null; then
  if ! tags=$(lintian --fail-on error,warning "$deb" 2>&1); then
    fail "lintian: $tags"
  fi
fi

if [ "$failures" -gt 0 ]; then
  echo "$failures check(s) failed"
  exit 1
fi
echo "package checked: $(basename "$deb")"
