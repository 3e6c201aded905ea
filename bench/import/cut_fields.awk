# The benchmark's fields cut out of each record and trimmed, as CSV: what
# mawk does in place of the import (bench/import/run.sh).
{
  n = substr($0, 1, 20); sub(/ +$/, "", n)
  a = substr($0, 21, 10); sub(/^ +/, "", a)
  print n "," a "," substr($0, 31, 8) "," substr($0, 39, 2) + 0
}
