#!/usr/bin/env bash
# What each library may include, checked on the sources: each program
# depends on platform/ only, never on another program; platform/ depends on
# no program, and each of its rooms only on the rooms before it; inside the
# programs, the table library knows nothing of the rest of fiximp, and the
# installer's services nothing of its flows but the sort-order stamp
# (installing a sort-order file reads its name). The terminal library is
# used inside platform/terminal/ alone, SQLite in tabread's sqlite_ files
# alone.
set -u
root=${1:-$(dirname "$0")/..}
cd "$root" || exit 2
status=0

# refuse DIRECTORY REGEX WHY [FILES-TO-SKIP-REGEX]
refuse() {
  local found
  found=$(grep -rnE --include='*.h' --include='*.cpp' "$2" "$1" | grep -vE "${4:-^$}")
  if [ -n "$found" ]; then
    echo "$3:"
    echo "$found"
    status=1
  fi
}

refuse platform '#include "(fiximp|install|korve|tools)/' "platform/ includes a program"

# The rooms of platform/, each using only those before it: text (code page
# 437, ASCII, byte order, printable text), process (exits, signals,
# standard streams, the clock), terminal (console, backends, keys), files
# (drives, DOS paths, files, images, the printer), checksums. Its test
# helpers (platform/testing/) may use them all.
platform_rooms=(text process terminal files checksums)
for ((i = 0; i < ${#platform_rooms[@]}; ++i)); do
  room=${platform_rooms[i]}
  later=$(IFS='|'; echo "${platform_rooms[*]:i+1}")
  [ -d "platform/$room" ] && [ -n "$later" ] &&
    refuse "platform/$room" "#include \"platform/($later)/" "platform/$room/ includes a later room"
done
found=$(find platform -maxdepth 1 -type f \( -name '*.h' -o -name '*.cpp' \))
if [ -n "$found" ]; then
  echo "platform/ files outside its rooms:"
  echo "$found"
  status=1
fi
refuse platform '#include "platform/testing/' "platform/ includes its test helpers" '^platform/testing/|_test\.cpp:'
refuse korve '#include "(fiximp|install|tools)/' "KORVE includes another program"
refuse fiximp '#include "(install|korve|tools)/' "fiximp includes another program"
refuse install '#include "(fiximp|korve|tools)/' "install includes another program"
refuse fiximp/table '#include "fiximp/(shell|spec|screen|import)/' "the table library includes the rest of fiximp"
refuse install/services '#include "install/flows/' "the installer's services include its flows" \
  ':[0-9]+:#include "install/flows/sort_order_stamp\.h"$'
refuse tools '#include "(install|korve)/|#include "fiximp/(shell|screen|import)/' "a tool includes more than the table and spec libraries"
refuse . '#include <(n?curses(w)?|term)\.h>' "the terminal library outside platform/terminal/" '^\./(platform/terminal|build[^/]*)/'
refuse . '#include <sqlite3\.h>' "the SQLite library outside tabread's sqlite_ files" '^\./(tools/tabread/sqlite_[a-z_]+\.(h|cpp)|build[^/]*/)'

[ "$status" = 0 ] && echo "layering holds"
exit "$status"
