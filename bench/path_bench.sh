#!/usr/bin/env bash
# Times the literal path search (literal_path, built from tests/reference.h)
# against graphreport on the same generated files: whole process, wall clock,
# one process at a time. Checks that both reports are identical.
#
#   bench/path_bench.sh [BUILD_DIR]          the table: one size per family at
#                                            which the literal needs about 10 s
#   bench/path_bench.sh [BUILD_DIR] reach    the largest size per family that
#                                            graphreport answers within 10 s
# Environment: REPS (runs of graphreport, default 5), LIT_REPS (runs of the
# literal search, default 5), SEED (default 1). Figures are medians. Sizes
# are vertex counts given to bench/path_gen (dag and grid round them down).
set -euo pipefail
build=${1:-build}
mode=${2:-table}
reps=${REPS:-5}
lit_reps=${LIT_REPS:-5}
seed=${SEED:-1}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# seconds FILE PROGRAM OUT: wall time of one run of PROGRAM on FILE.
seconds() {
  local s e
  s=$(date +%s%N)
  "$2" "$1" >"$3"
  e=$(date +%s%N)
  echo "scale=4; ($e - $s) / 1000000000" | bc
}

# median N FILE PROGRAM OUT: median wall time of N runs.
median() {
  local i times=()
  for ((i = 0; i < $1; i++)); do times+=("$(seconds "$2" "$3" "$4")"); done
  printf '%s\n' "${times[@]}" | sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'
}

if [ "$mode" = table ]; then
  # Sizes at which the literal search needs about 10 s on this machine.
  sizes=("complete 12" "sparse 34" "positive 34" "dag 52" "grid 169")
  printf '| family | V | literal (s) | graphreport (s) | ratio | reports |\n|---|---|---|---|---|---|\n'
  for row in "${sizes[@]}"; do
    set -- $row
    "$build/path_gen" "$1" "$2" "$seed" >"$work/g.txt"
    v=$(head -n 1 "$work/g.txt")
    lit=$(median "$lit_reps" "$work/g.txt" "$build/literal_path" "$work/lit.out")
    ours=$(median "$reps" "$work/g.txt" "$build/graphreport" "$work/ours.out")
    same=identical
    cmp -s "$work/lit.out" "$work/ours.out" || same=DIFFERENT
    ratio=$(echo "scale=0; $lit / $ours" | bc)
    printf '| %s | %s | %s | %s | %s | %s |\n' "$1" "$v" "$lit" "$ours" "$ratio" "$same"
  done
else
  # Grows each family (by STEP vertices, or doubling for "x2") until one run
  # of graphreport takes more than 10 s or the cap is reached, then gives the
  # median time of the last size within.
  printf '| family | largest V within 10 s | graphreport (s) |\n|---|---|---|\n'
  for row in "complete 12 2 200" "sparse 34 2 400" "positive 34 2 400" "dag 52 x2 6656" \
    "grid 169 x2 6400"; do
    set -- $row
    family=$1 n=$2 step=$3 cap=$4 last=""
    while [ "$n" -le "$cap" ]; do
      "$build/path_gen" "$family" "$n" "$seed" >"$work/g.txt"
      t=$(timeout 12 bash -c "s=\$(date +%s%N); '$build/graphreport' '$work/g.txt' >/dev/null; e=\$(date +%s%N); echo \$(( (e - s) / 1000000 ))" || echo 99999)
      [ "$t" -gt 10000 ] && break
      last=$n
      if [ "$step" = x2 ]; then n=$((n * 2)); else n=$((n + step)); fi
    done
    if [ -n "$last" ]; then
      "$build/path_gen" "$family" "$last" "$seed" >"$work/g.txt"
      v=$(head -n 1 "$work/g.txt")
      printf '| %s | %s%s | %s |\n' "$family" "$v" "$([ "$n" -gt "$cap" ] && echo ' (cap)')" \
        "$(median "$reps" "$work/g.txt" "$build/graphreport" "$work/ours.out")"
    else
      printf '| %s | below %s | - |\n' "$family" "$2"
    fi
  done
fi
