#!/usr/bin/env bash
# The largest size of a bench/path_gen family that graphreport answers
# within 10 s on every one of seeds 1..5, growing the size by STEP from
# START until some seed takes longer (or CAP is passed):
#
#   bench/path_seeds.sh BUILD_DIR FAMILY START STEP [CAP]
#
# Prints each run (family, V given, seed, wall seconds or "over") and then
# the last size at which all five finished. Whole-process wall times, one
# process at a time, pinned to CORE (default 9).
set -euo pipefail
build=${1:?usage: bench/path_seeds.sh BUILD_DIR FAMILY START STEP [CAP]}
family=${2:?} n=${3:?} step=${4:?} cap=${5:-400}
core=${CORE:-9}
src=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# shellcheck source=bench/timed.sh
. "$src/bench/timed.sh"
last=none
while [ "$n" -le "$cap" ]; do
  all=yes
  for seed in 1 2 3 4 5; do
    "$build/path_gen" "$family" "$n" "$seed" >"$work/g.txt"
    t=$(timed 10 "$work/out" "$build/graphreport" "$work/g.txt")
    echo "$family $n seed $seed $t"
    [ "$t" = over ] && all=no
  done
  [ "$all" = no ] && break
  last=$n
  n=$((n + step))
done
echo "$family: largest size with all five seeds within 10 s: $last"
