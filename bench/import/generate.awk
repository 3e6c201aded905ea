# Writes the benchmark's source records: `records` lines of 40 columns with
# CR LF line ends (a 20-column name, a number with two decimals in 10
# columns, a date mm/dd/yy, a 2-column integer) and, to the file named by
# `csv`, the same values as CSV for the tools that take CSV.
BEGIN {
  split("Adams Baker Clark Davis Evans Frank Green Hall Irwin Jones King Lewis", last, " ")
  split("Ann Bob Carl Dora Ed Fay Gus Hope", first, " ")
  seed = 1
  for (i = 1; i <= records; i++) {
    seed = (seed * 1103515245 + 12345) % 2147483648
    name = first[1 + int(seed / 65536) % 8] " " last[1 + int(seed / 524288) % 12] " " i % 1000
    amount = sprintf("%.2f", (int(seed / 4096) % 10000000) / 100)
    date = sprintf("%02d/%02d/%02d", 1 + int(seed / 8192) % 12, 1 + int(seed / 131072) % 28,
                   80 + int(seed / 2097152) % 20)
    qty = 1 + int(seed / 32768) % 99
    printf "%-20s%10s%8s%2d\r\n", name, amount, date, qty
    printf "%s,%s,%s,%d\n", name, amount, date, qty > csv
  }
}
