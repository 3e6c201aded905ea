# The figures of paired rounds (bench/paired.sh). Input lines:
# round,command number,seconds,user seconds,system seconds. Variables: names and goals (the
# unit separator between commands, the subject first); or ratioOnly with a and b (command
# numbers), or medianOnly with a.

function sortList(list, n,    i, j, t) {
  for (i = 2; i <= n; i++) {
    t = list[i]
    for (j = i - 1; j >= 1 && list[j] > t; j--) list[j + 1] = list[j]
    list[j + 1] = t
  }
}

# The q-quantile (0 to 1) of the n sorted values, between neighbours.
function quantile(list, n, q,    at, low) {
  at = 1 + (n - 1) * q
  low = int(at)
  return low >= n ? list[n] : list[low] + (at - low) * (list[low + 1] - list[low])
}

# Sorted into `list`: the seconds of command c in every round.
function timesOf(c, list,    n, r) {
  delete list
  n = 0
  for (r in rounds) list[++n] = time[c, r]
  sortList(list, n)
  return n
}

# Sorted into `list`: per round, command a's time over command b's.
function ratiosOf(a, b, list,    n, r) {
  delete list
  n = 0
  for (r in rounds) list[++n] = time[a, r] / time[b, r]
  sortList(list, n)
  return n
}

{ time[$2, $1] = $3; userTime[$2, $1] = $4; systemTime[$2, $1] = $5; rounds[$1] = 1 }

# The median over the rounds of command c's values in `of` (user or system).
function medianOf(of, c,    n, r, list) {
  n = 0
  for (r in rounds) list[++n] = of[c, r]
  sortList(list, n)
  return quantile(list, n, 0.5)
}

END {
  if (ratioOnly) {
    n = ratiosOf(a, b, list)
    printf "%.4f\n", quantile(list, n, 0.5)
    exit
  }
  if (medianOnly) {
    n = timesOf(a, list)
    printf "%.6f\n", quantile(list, n, 0.5)
    exit
  }
  count = split(names, name, "\037")
  split(goals, goal, "\037")
  printf "   %-32s %10s %10s %10s %10s\n", "command", "median s", "fastest s", "user s", "system s"
  for (c = 1; c <= count; c++) {
    n = timesOf(c - 1, list)
    printf "   %-32s %10.4f %10.4f %10.4f %10.4f\n", name[c], quantile(list, n, 0.5), list[1],
           medianOf(userTime, c - 1), medianOf(systemTime, c - 1)
  }
  if (count < 2) exit
  printf "   %s against each (median of per-round time ratios, quartiles in brackets):\n", name[1]
  for (c = 2; c <= count; c++) {
    n = ratiosOf(0, c - 1, list)
    m = quantile(list, n, 0.5)
    printf "     vs %-26s %6.3f  [%.3f - %.3f]  = %5.2fx as fast", name[c], m, quantile(list, n, 0.25),
           quantile(list, n, 0.75), 1 / m
    if (goal[c] != "") printf "   goal <= %s: %s", goal[c], (m <= goal[c] ? "met" : "NOT met")
    printf "\n"
  }
}
