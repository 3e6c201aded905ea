#!/bin/sh
# The strip command of the package build (CMAKE_STRIP): as Debian strips a
# package's programs, the symbols go and so do the compiler's notes
# (.comment, .note), which no program needs at run time.
exec strip --remove-section=.comment --remove-section=.note "$@"
