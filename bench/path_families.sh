#!/usr/bin/env bash
# Path search on the graph families of bench/path_families: per family, the
# size at which the literal enumeration (literal_path) needs about 10 s and
# graphreport's time there, and the largest size graphreport answers within
# 10 s on every one of seeds 1..5.
#
#   bench/path_families.sh BUILD_DIR [FAMILY...]     (default: every family)
#
# Builds graphreport, literal_path and path_families (Release) in BUILD_DIR,
# then writes one markdown table row per family to standard output, progress
# to standard error. Whole-process wall times, one process at a time, pinned
# to one core.
#   a) N_lit: seed 1, N doubled from START until the literal search takes
#      more than LIMIT s (runs stopped at LIT_TIMEOUT s or over LIT_MEM_KB of
#      memory count as too slow), then bisected until the bracket is within
#      1/LIT_RES of its lower end; of the two ends, the one whose time is
#      nearer LIMIT (where that is under LIMIT/4, the sizes around the bracket
#      are tried one by one for a time nearer LIMIT). graphreport there: median of 3 (stopped at GR_TIMEOUT s).
#      Both reports must be byte-identical: MISMATCH is printed if not.
#   b) largest N: a size passes when graphreport finishes within LIMIT s on
#      every seed 1..5 (the first seed over stops the size). From N_lit, N is
#      halved while it fails, doubled while it passes up to CAP (then "cap"),
#      and bisected until the bracket is within 1/REACH_RES of its lower end;
#      median and worst of the five seed times at the largest passing size.
# Environment (defaults): CORE (12), LIMIT (10), LIT_TIMEOUT (20),
# GR_TIMEOUT (60), LIT_MEM_KB (8000000), CAP (100000), START (8), LIT_RES (8),
# REACH_RES (8). Sizes are the N given to path_families (ladder and
# bipartite round down to an even count).
set -euo pipefail
build=${1:?usage: bench/path_families.sh BUILD_DIR [FAMILY...]}
shift
families=("$@")
[ ${#families[@]} -gt 0 ] || families=(bitree bipath bigrid geometric prefattach smallworld ladder
  tournament bipartite hamchords deadends extreme equal depscc sparse-skewed)
core=${CORE:-12}
limit=${LIMIT:-10}
lit_timeout=${LIT_TIMEOUT:-20}
gr_timeout=${GR_TIMEOUT:-60}
lit_mem=${LIT_MEM_KB:-8000000}
cap=${CAP:-100000}
start=${START:-8}
lit_res=${LIT_RES:-8}
reach_res=${REACH_RES:-8}
src=$(cd "$(dirname "$0")/.." && pwd)

cmake -S "$src" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j 4 --target graphreport literal_path path_families >/dev/null
gen=$build/path_families
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

log() { echo "[$(date +%H:%M:%S)] $*" >&2; }

# shellcheck source=bench/timed.sh
. "$src/bench/timed.sh"

# within T L: T is a time no greater than L.
within() { [ "$1" != over ] && [ "$(echo "$1 <= $2" | bc)" = 1 ]; }

# narrow LO HI RES: HI - LO is still wider than LO / RES (and than 1).
narrow() { [ $(($2 - $1)) -gt 1 ] && [ $(($2 - $1)) -gt $(($1 / $3)) ]; }

# ---- a) the literal search's 10-second size
declare -A lit_t
# literal_at N: times the literal search on seed 1 at N (report in lit.N).
literal_at() {
  "$gen" "$family" "$1" 1 >"$work/g.$1"
  lit_t[$1]=$(ulimit -v "$lit_mem"; timed "$lit_timeout" "$work/lit.$1" "$build/literal_path" "$work/g.$1")
  log "$family literal N=$1: ${lit_t[$1]} s"
}

find_lit() {
  local lo=0 hi=0 n=$start mid
  while :; do
    literal_at "$n"
    if within "${lit_t[$n]}" "$limit"; then
      lo=$n
      [ "$n" -ge "$cap" ] && break
      n=$((n * 2 > cap ? cap : n * 2))
    else
      hi=$n
      break
    fi
  done
  if [ "$lo" -eq 0 ]; then
    n_lit=$start
    return
  fi
  while [ "$hi" -gt 0 ] && narrow "$lo" "$hi" "$lit_res"; do
    mid=$(((lo + hi) / 2))
    literal_at "$mid"
    if within "${lit_t[$mid]}" "$limit"; then lo=$mid; else hi=$mid; fi
  done
  n_lit=$lo
  if [ "$hi" -gt 0 ] && [ "${lit_t[$hi]}" != over ] &&
    [ "$(echo "${lit_t[$hi]} - $limit < $limit - ${lit_t[$lo]}" | bc)" = 1 ]; then
    n_lit=$hi
  fi
  # Each N draws a new graph, so the time is not monotone in N: where the
  # bracket's ends are a cliff apart (the end kept far below LIMIT, the other
  # over it), every size from lo + 1 to hi + (hi - lo) is tried, and the one
  # whose time is nearest LIMIT without passing it is kept.
  if [ "$hi" -gt 0 ] && [ "$(echo "${lit_t[$n_lit]} * 4 < $limit" | bc)" = 1 ]; then
    for ((mid = lo + 1; mid <= hi + hi - lo; mid++)); do
      [ -n "${lit_t[$mid]:-}" ] || literal_at "$mid"
      if within "${lit_t[$mid]}" "$limit" &&
        [ "$(echo "${lit_t[$mid]} > ${lit_t[$n_lit]}" | bc)" = 1 ]; then
        n_lit=$mid
      fi
    done
  fi
}

# ---- b) graphreport's largest size within the limit on seeds 1..5
declare -A pass med worst
# probe N: runs graphreport on seeds 1..5 at N, stopping at the first seed
# over the limit; sets pass[N] (1 or 0) and, when it passed, med[N], worst[N].
probe() {
  local seed t times=()
  [ -n "${pass[$1]:-}" ] && return
  for seed in 1 2 3 4 5; do
    "$gen" "$family" "$1" "$seed" >"$work/p.txt"
    t=$(timed "$limit" "$work/p.out" "$build/graphreport" "$work/p.txt")
    log "$family graphreport N=$1 seed $seed: $t s"
    if ! within "$t" "$limit"; then
      pass[$1]=0
      return
    fi
    times+=("$t")
  done
  pass[$1]=1
  med[$1]=$(printf '%s\n' "${times[@]}" | sort -n | sed -n 3p)
  worst[$1]=$(printf '%s\n' "${times[@]}" | sort -n | sed -n 5p)
}

find_reach() {
  local lo=0 hi=0 n=$n_lit mid
  probe "$n"
  while [ "${pass[$n]}" = 0 ] && [ "$n" -gt 1 ]; do
    hi=$n
    n=$((n / 2))
    probe "$n"
  done
  if [ "${pass[$n]}" = 0 ]; then
    reach=none
    return
  fi
  lo=$n
  while [ "$hi" -eq 0 ] && [ "$lo" -lt "$cap" ]; do
    n=$((lo * 2 > cap ? cap : lo * 2))
    probe "$n"
    if [ "${pass[$n]}" = 1 ]; then lo=$n; else hi=$n; fi
  done
  while [ "$hi" -gt 0 ] && narrow "$lo" "$hi" "$reach_res"; do
    mid=$(((lo + hi) / 2))
    probe "$mid"
    if [ "${pass[$mid]}" = 1 ]; then lo=$mid; else hi=$mid; fi
  done
  reach=$lo
  [ "$hi" -eq 0 ] && reach="$lo (cap)"
  reach_med=${med[$lo]}
  reach_worst=${worst[$lo]}
}

# vertices N: the vertex count path_families writes for N (seed 1).
vertices() { "$gen" "$family" "$1" 1 | head -n 1; }

began=$(date +%s)
printf '| family | N_lit | literal s | graphreport s | ratio | largest N (5 seeds within %s s) | median s | worst s |\n' "$limit"
printf '|---|---|---|---|---|---|---|---|\n'
for family in "${families[@]}"; do
  "$gen" "$family" 1 1 >/dev/null || exit 2
  lit_t=() pass=() med=() worst=()
  find_lit
  lit=${lit_t[$n_lit]}
  # graphreport at N_lit: median of 3; one run over GR_TIMEOUT ends it.
  ours=() same=identical
  for _ in 1 2 3; do
    t=$(timed "$gr_timeout" "$work/ours.out" "$build/graphreport" "$work/g.$n_lit")
    log "$family graphreport at N_lit=$n_lit: $t s"
    ours+=("$t")
    [ "$t" = over ] && break
  done
  if [ "$lit" = over ]; then
    gr=- ratio=- same="not compared"
  elif [ "${ours[-1]}" = over ]; then
    gr=">$gr_timeout" ratio="<$(awk -v a="$lit" -v b="$gr_timeout" 'BEGIN { printf "%.2f\n", a / b }')" same="not compared"
  else
    gr=$(printf '%s\n' "${ours[@]}" | sort -n | sed -n 2p)
    ratio=$(awk -v a="$lit" -v b="$gr" 'BEGIN { printf "%.1f\n", a / b }')
    if ! cmp -s "$work/lit.$n_lit" "$work/ours.out"; then
      same=MISMATCH
      log "$family: MISMATCH between literal_path and graphreport at N=$n_lit (seed 1)"
      cp "$work/g.$n_lit" "$build/mismatch-$family-$n_lit.txt"
    fi
  fi
  find_reach
  if [ "$reach" = none ]; then reach_med=- reach_worst=-; fi
  lit_cell=$lit
  [ "$same" = identical ] || lit_cell="$lit ($same)"
  printf '| %s | %s (V=%s) | %s | %s | %s | %s | %s | %s |\n' "$family" "$n_lit" \
    "$(vertices "$n_lit")" "$lit_cell" "$gr" "$ratio" "$reach" "$reach_med" "$reach_worst"
  [ "$same" = MISMATCH ] && echo "MISMATCH: $family N=$n_lit, graph kept in $build/mismatch-$family-$n_lit.txt"
  rm -f "$work"/g.* "$work"/lit.*
done
log "done in $(($(date +%s) - began)) s"
