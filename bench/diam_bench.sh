#!/usr/bin/env bash
# Load and diameter benchmark. Generates the five graph families, then for
# each prints the median of 5 whole-process wall times of:
#   - diam_report: graphreport's run without the path report (load, one
#     eccentricity per vertex, the diameter line, release);
#   - igraph: python3-igraph reading the same file and computing its directed
#     diameter over reachable pairs (unconn=True); the median time of the
#     diameter() call alone (same runs) is shown too;
#   - load_bench: GRAPHload + GRAPHfree alone, in-process median of 5, and
#     the input rate.
# igraph is installed here (apt-get) if missing; the product never uses it.
# Usage: bench/diam_bench.sh [BUILD_DIR]   (default build-bench)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-bench}
py=/usr/bin/python3  # Debian's interpreter, which sees python3-igraph

if ! "$py" -c 'import igraph' 2>/dev/null; then
  sudo_cmd=""
  [ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $sudo_cmd apt-get install -y -qq python3-igraph >/dev/null
fi

cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DGRAPHREPORT_TESTS=OFF >/dev/null
cmake --build "$build" -j4 --target diam_gen diam_report load_bench >/dev/null
data="$build/data"
mkdir -p "$data"
families=(sparse dense chain sorted random)
for f in "${families[@]}"; do
  [ -s "$data/$f.txt" ] || "$build/diam_gen" "$f" "$data/$f.txt"
done

# median5 CMD...: median wall time of 5 runs, in seconds; output discarded.
median5() {
  local times=()
  for _ in 1 2 3 4 5; do
    local t0 t1
    t0=$(date +%s%N)
    "$@" >/dev/null 2>&1
    t1=$(date +%s%N)
    times+=("$(( (t1 - t0) / 1000000 ))")
  done
  printf '%s\n' "${times[@]}" | sort -n | sed -n 3p | awk '{printf "%.3f", $1 / 1000}'
}

# igraph5 FILE: median wall time of 5 igraph runs, then the median time of
# their diameter() calls alone, in seconds.
igraph5() {
  local walls=() calls=()
  for _ in 1 2 3 4 5; do
    local t0 t1 call
    t0=$(date +%s%N)
    call=$("$py" bench/diam_igraph.py "$1" 2>&1 >/dev/null | awk '{print $3}')
    t1=$(date +%s%N)
    walls+=("$(( (t1 - t0) / 1000000 ))")
    calls+=("$call")
  done
  printf '%s\n' "${walls[@]}" | sort -n | sed -n 3p | awk '{printf "%.3f ", $1 / 1000}'
  printf '%s\n' "${calls[@]}" | sort -n | sed -n 3p
}

printf '| family | file MB | diameter | diam_report s | igraph s (diameter() s) | speed-up | load_bench s (MB/s) |\n'
printf '|---|---|---|---|---|---|---|\n'
for f in "${families[@]}"; do
  file="$data/$f.txt"
  ours=$("$build/diam_report" "$file" | sed -n 1p)
  theirs=$("$py" bench/diam_igraph.py "$file" 2>/dev/null | sed -n 1p)
  if [ "$ours" != "$theirs" ]; then
    echo "$f: diameters differ: '$ours' vs igraph '$theirs'" >&2
    exit 1
  fi
  t_ours=$(median5 "$build/diam_report" "$file")
  read -r t_igraph t_call <<<"$(igraph5 "$file")"
  load=$("$build/load_bench" "$file" 5)
  load_s=$(echo "$load" | sed -E 's/.*median ([0-9.]+) s.*/\1/')
  load_rate=$(echo "$load" | sed -E 's/.*, ([0-9]+) MB\/s/\1/')
  mb=$(awk -v b="$(stat -c %s "$file")" 'BEGIN {printf "%.1f", b / 1e6}')
  speedup=$(awk -v a="$t_igraph" -v b="$t_ours" -v c="$t_call" 'BEGIN {printf "%.1fx (%.1fx)", a / b, c / b}')
  printf '| %s | %s | %s | %s | %s (%s) | %s | %s (%s) |\n' "$f" "$mb" "${ours#Diameter: }" \
    "$t_ours" "$t_igraph" "$t_call" "$speedup" "$load_s" "$load_rate"
done
