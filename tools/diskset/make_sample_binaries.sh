#!/usr/bin/env bash
# Writes the binary files of the sample product tree (sample_product/): the
# program files as deterministic pseudo-random bytes of fixed sizes (so that
# they compress badly and the disk-set builder has something to split), the
# configuration file with its format mark, and the four sort-order files.
# The repository holds the result; run this only to make the files again.
set -euo pipefail
tree=${1:-$(dirname "$0")/sample_product}

# random FILE SIZE SEED: SIZE bytes of a linear congruential sequence.
random() {
  perl -e 'my ($n, $x) = @ARGV; binmode STDOUT;
           for (1..$n) { $x = ($x * 1103515245 + 12345) % 2147483648; print chr(($x >> 16) & 255); }' \
    "$2" "$3" >"$1"
}

# sort_order FILE NAME: a head of 64 bytes naming the order between double
# quotes, then a table of 256 weights (here the codes themselves).
sort_order() {
  perl -e 'my $head = sprintf("Sort order \"%s\"\r\n", $ARGV[0]); binmode STDOUT;
           print $head, "\0" x (64 - length $head), map { chr } 0..255;' "$2" >"$1"
}

mkdir -p "$tree"/{first,system,program,packages/{SWRIT,UTIL,VEILARD}}
random "$tree/program/TANGRIM.EXE" 24000 1
random "$tree/program/TANGRIM.OVL" 10000 2
random "$tree/system/TANGRIMK.EXE" 3000 3
random "$tree/packages/SWRIT/SWRIT.EXE" 6000 4
random "$tree/packages/UTIL/TESSARY.EXE" 1500 5
random "$tree/packages/VEILARD/VEILARD.EXE" 2000 6
# The product's configuration file: 512 bytes, the format mark 2347 at 0x69.
perl -e 'binmode STDOUT; my $b = "\0" x 512; substr($b, 0, 16) = "TANGRIM CONFIG\r\n";
         substr($b, 0x69, 2) = pack("v", 2347); print $b;' >"$tree/system/TANGRIM.CFG"
sort_order "$tree/first/KAVRO.SOR" ascii
sort_order "$tree/first/OSTA.SOR" intl
sort_order "$tree/first/TOSKEVA.SOR" swedfin
sort_order "$tree/first/BRUVEL.SOR" nordan
