#!/usr/bin/env bash
# Two builds of graphreport against the literal enumeration on chosen sizes
# of the families of bench/path_families:
#
#   bench/path_compare.sh BUILD_DIR BEFORE_BINARY FAMILY:N [FAMILY:N...]
#
# Builds graphreport, literal_path and path_families (Release) in BUILD_DIR,
# then for each FAMILY:N (seed 1) writes one markdown row: the literal time
# (one run, stopped at LIT_TIMEOUT s: "over"), BEFORE_BINARY's and
# BUILD_DIR's graphreport times (median of 3) and the two ratios (literal /
# graphreport). Whole-process wall times pinned to CORE. All three reports
# must be byte-identical: MISMATCH is printed if not.
# Environment (defaults): CORE (12), LIT_TIMEOUT (60).
set -euo pipefail
build=${1:?usage: bench/path_compare.sh BUILD_DIR BEFORE_BINARY FAMILY:N...}
before=${2:?usage: bench/path_compare.sh BUILD_DIR BEFORE_BINARY FAMILY:N...}
shift 2
core=${CORE:-12}
lit_timeout=${LIT_TIMEOUT:-60}
src=$(cd "$(dirname "$0")/.." && pwd)
cmake -S "$src" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j 4 --target graphreport literal_path path_families >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# shellcheck source=bench/timed.sh
. "$src/bench/timed.sh"
median3() {
  local t=() i
  for i in 1 2 3; do t+=("$(timed 600 "$1" "$2" "$3")"); done
  printf '%s\n' "${t[@]}" | sort -n | sed -n 2p
}
ratio() { if [ "$1" = over ]; then echo -; else awk -v a="$1" -v b="$2" 'BEGIN { printf "%.1f\n", a / b }'; fi; }

printf '| family | N (V) | literal s | before s | after s | ratio before | ratio after |\n'
printf '|---|---|---|---|---|---|---|\n'
for item in "$@"; do
  family=${item%%:*} n=${item##*:}
  "$build/path_families" "$family" "$n" 1 >"$work/g.txt"
  lit=$(timed "$lit_timeout" "$work/lit.out" "$build/literal_path" "$work/g.txt")
  old=$(median3 "$work/old.out" "$before" "$work/g.txt")
  new=$(median3 "$work/new.out" "$build/graphreport" "$work/g.txt")
  same=""
  if ! cmp -s "$work/old.out" "$work/new.out" ||
    { [ "$lit" != over ] && ! cmp -s "$work/lit.out" "$work/new.out"; }; then
    same=" MISMATCH"
  fi
  printf '| %s | %s (%s) | %s | %s | %s | %s | %s |%s\n' "$family" "$n" "$(head -n 1 "$work/g.txt")" \
    "$lit" "$old" "$new" "$(ratio "$lit" "$old")" "$(ratio "$lit" "$new")" "$same"
done
