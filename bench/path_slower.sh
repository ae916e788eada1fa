#!/usr/bin/env bash
# Where is graphreport slower than the literal enumeration? For each family
# of bench/path_families, each N of SIZES and seeds 1..SEEDS, runs the
# literal search (stopped at LIT_TIMEOUT s; sizes it does not finish are
# skipped) and graphreport, pinned to CORE, and prints one line per run:
#
#   bench/path_slower.sh BUILD_DIR [FAMILY...]      (default: every family)
#
#   FAMILY N seed S: literal L graphreport G [SLOWER] [MISMATCH]
#
# SLOWER marks runs where graphreport took longer (by /usr/bin/time's
# 10 ms resolution); MISMATCH a report that differs from the literal's.
# Builds graphreport, literal_path, path_families and path_gen (Release) in
# BUILD_DIR. With GEN=path_gen the families are those of bench/path_gen
# (complete, sparse, positive, dag, grid) instead.
# Environment (defaults): CORE (12), LIT_TIMEOUT (5), SEEDS (3), GEN
# (path_families), SIZES ("16 24 32 40 48 56 64 72 80 88 96 104").
set -euo pipefail
build=${1:?usage: bench/path_slower.sh BUILD_DIR [FAMILY...]}
shift
core=${CORE:-12}
lit_timeout=${LIT_TIMEOUT:-5}
seeds=${SEEDS:-3}
read -r -a sizes <<<"${SIZES:-16 24 32 40 48 56 64 72 80 88 96 104}"
src=$(cd "$(dirname "$0")/.." && pwd)
cmake -S "$src" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j 4 --target graphreport literal_path path_families path_gen >/dev/null
gen=${GEN:-path_families}
families=("$@")
if [ ${#families[@]} -eq 0 ] && [ "$gen" = path_gen ]; then
  families=(complete sparse positive dag grid)
elif [ ${#families[@]} -eq 0 ]; then
  families=(bitree bipath bigrid geometric prefattach smallworld ladder tournament bipartite
    hamchords deadends extreme equal depscc sparse-skewed)
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
seconds() { # COMMAND... : wall seconds of one run, its output in $work/out
  /usr/bin/time -f "%e" -o "$work/time" taskset -c "$core" "$@" >"$work/out" 2>/dev/null || true
  tail -1 "$work/time"
}
for family in "${families[@]}"; do
  for n in "${sizes[@]}"; do
    for seed in $(seq "$seeds"); do
      "$build/$gen" "$family" "$n" "$seed" >"$work/g.txt"
      lit=$(seconds timeout "$lit_timeout" "$build/literal_path" "$work/g.txt")
      [ -s "$work/out" ] || continue
      mv "$work/out" "$work/lit.out"
      gr=$(seconds "$build/graphreport" "$work/g.txt")
      marks=$(awk -v l="$lit" -v g="$gr" 'BEGIN { if (g > l) printf " SLOWER" }')
      cmp -s "$work/out" "$work/lit.out" || marks="$marks MISMATCH"
      echo "$family $n seed $seed: literal $lit graphreport $gr$marks"
    done
  done
done
