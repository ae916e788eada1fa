#!/usr/bin/env bash
# Exact diameter against the batched search from every vertex (each in a
# process of its own), through
# diam_csr (successor arrays parsed from the file, so that graphs too large
# for the matrix store load too), on the diam_gen families.
#   bench/diam_csr_bench.sh BUILD_DIR [DATA_DIR]
# BUILD_DIR holds diam_gen and diam_csr (a release build); DATA_DIR
# (default build-bench/csr) receives the graphs. The batched search is cut
# off after ALL_LIMIT seconds (default 240) and then reported as "timeout".
set -euo pipefail
build=${1:?usage: diam_csr_bench.sh BUILD_DIR [DATA_DIR]}
data=${2:-build-bench/csr}
limit=${ALL_LIMIT:-240}
mkdir -p "$data"
runs=(
  "history 100000" "history 1000000" "deps 100000" "deps 1000000"
  "rsparse 100000" "grid 100000" "longchain 100000" "cycle 100000"
  "sparse -" "dense -" "chain -"
)
for r in "${runs[@]}"; do
  read -r family n <<<"$r"
  if [ "$n" = - ]; then
    file="$data/$family.txt"
    [ -f "$file" ] || "$build/diam_gen" "$family" "$file"
  else
    file="$data/$family-$n.txt"
    [ -f "$file" ] || "$build/diam_gen" "$family" "$file" "$n"
  fi
  echo "== $family $n"
  "$build/diam_csr" "$file"
  timeout "$limit" "$build/diam_csr" "$file" batched || echo "batched from every vertex: timeout after $limit s"
done
