#!/usr/bin/env bash
# Scale benchmark: graphreport against a peer on the igraph library
# (bench/scale_igraph.c) on large generated graphs (bench/scale_gen.cpp).
#
# Usage: bench/scale_bench.sh BUILD_DIR [SIZES...]
#   SIZES: vertex counts, blank- or comma-separated (default 100000 1000000).
# Builds graphreport, scale_gen and scale_igraph in BUILD_DIR (configured as
# a Release build without tests if it is not configured yet), writes each
# graph once into BUILD_DIR/scale-data, then for each family and size runs,
# one after the other, the whole `graphreport FILE` (its first line is
# "Diameter: N") and the peer, each once, under /usr/bin/time with a timeout,
# and prints one markdown table row per graph. The speed ratio is the peer's
# wall time over graphreport's (above 1: graphreport is faster); "> N" or
# "< N" when one side timed out and the other answered. Peak MB is the peak
# resident memory (GNU time's %M) in units of 10^6 bytes.
#
# Environment:
#   SCALE_TIMEOUT       seconds allowed to each graphreport run (default 600)
#   SCALE_PEER_TIMEOUT  seconds allowed to each peer run (default SCALE_TIMEOUT)
#   SCALE_FAMILIES      families to run, blank-separated (default, and order:
#                       dependency history social sparse grid tree chain)
#   SCALE_HOOK          a command run after each graph's two runs, with the
#                       row's values in the environment (SCALE_FAMILY, SCALE_V,
#                       SCALE_E, SCALE_FILE, and for TOOL = GR and PEER:
#                       SCALE_TOOL_STATUS, SCALE_TOOL_SECONDS, SCALE_TOOL_KB,
#                       SCALE_TOOL_OUT, SCALE_TOOL_ERR, the paths of its output
#                       and error files; SCALE_PEER_STATUS is -1 when there is
#                       no peer); its standard output, cells separated by
#                       " | ", is appended to the row;
#   SCALE_HOOK_HEADER   the header cells of those columns ("a | b").
#   SCALE_NO_INSTALL    set to 1 to never apt-get install libigraph-dev.
#
# A run that fails or times out fills its cells with what is known (its exit
# status, its peak memory until then) and the script goes on.
set -euo pipefail

if [ $# -lt 1 ]; then
  echo "usage: $0 BUILD_DIR [SIZES...]" >&2
  exit 2
fi
src=$(cd "$(dirname "$0")/.." && pwd)
build=$1
shift
sizes=()
for arg in "${@:-100000 1000000}"; do
  read -r -a words <<<"${arg//,/ }"
  sizes+=("${words[@]}")
done
timeout_gr=${SCALE_TIMEOUT:-600}
timeout_peer=${SCALE_PEER_TIMEOUT:-$timeout_gr}
read -r -a families <<<"${SCALE_FAMILIES:-dependency history social sparse grid tree chain}"

# The peer needs libigraph-dev; it is installed here when missing (Debian),
# and left out of the table when it cannot be.
if [ "${SCALE_NO_INSTALL:-0}" != 1 ] && ! pkg-config --exists igraph 2>/dev/null &&
  command -v apt-get >/dev/null; then
  sudo_cmd=()
  [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
  echo "installing libigraph-dev for the peer" >&2
  "${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq libigraph-dev >/dev/null ||
    echo "libigraph-dev not installed; the peer is left out" >&2
fi

if [ -f "$build/CMakeCache.txt" ]; then
  cmake -S "$src" -B "$build" >/dev/null
else
  cmake -S "$src" -B "$build" -DCMAKE_BUILD_TYPE=Release -DGRAPHREPORT_TESTS=OFF >/dev/null
fi
targets=(graphreport scale_gen)
peer=""
build_targets=$(cmake --build "$build" --target help)
if grep -qw scale_igraph <<<"$build_targets"; then
  targets+=(scale_igraph)
  peer="$build/scale_igraph"
else
  echo "scale_igraph not configured (igraph not found): peer columns are '-'" >&2
fi
cmake --build "$build" -j4 --target "${targets[@]}" >/dev/null

data="$build/scale-data"
runs="$data/runs"
mkdir -p "$runs"

# generate FAMILY V: writes $data/FAMILY-V.txt and its "V E" line in
# $data/FAMILY-V.meta, unless both are there already and newer than the
# generator (a changed generator writes its graphs anew).
generate() {
  local base="$data/$1-$2"
  if [ ! -s "$base.txt" ] || [ ! -s "$base.meta" ] || [ "$build/scale_gen" -nt "$base.meta" ]; then
    "$build/scale_gen" "$1" "$2" "$base.txt.tmp" >"$base.meta.tmp"
    mv "$base.txt.tmp" "$base.txt"
    mv "$base.meta.tmp" "$base.meta"
  fi
}

# measure SECONDS OUT CMD...: runs CMD once under /usr/bin/time and timeout,
# standard output to OUT and standard error to OUT.err; sets m_status (124
# or 137 for a timeout), m_seconds (wall) and m_kb (peak resident memory).
measure() {
  local limit=$1 out=$2
  shift 2
  m_status=0
  /usr/bin/time -f "%e %M" -o "$out.time" timeout -k 5 "$limit" "$@" >"$out" 2>"$out.err" ||
    m_status=$?
  read -r m_seconds m_kb < <(tail -n 1 "$out.time")
}

# diameter OUT STATUS: N from a first line "Diameter: N" of a run that
# ended with status 0, else empty.
diameter() {
  [ "$2" -eq 0 ] || return 0
  sed -n '1s/^Diameter: \([0-9][0-9]*\)$/\1/p' "$1"
}

# timedOut STATUS SECONDS LIMIT: whether the run was stopped by timeout
# (124 after SIGTERM, 137 when SIGKILL had to follow; a 137 before the limit
# is a kill from elsewhere, the kernel's OOM killer say).
timedOut() {
  [ "$1" -eq 124 ] || { [ "$1" -eq 137 ] && awk -v s="$2" -v l="$3" 'BEGIN {exit !(s >= l)}'; }
}

# timeCell STATUS SECONDS LIMIT: the time cell of one run.
timeCell() {
  if timedOut "$@"; then
    echo "timeout (${3} s)"
  elif [ "$1" -eq 0 ]; then
    echo "$2"
  elif [ "$1" -eq 255 ]; then
    echo "refused (255)"
  elif [ "$1" -gt 128 ]; then
    echo "signal $(($1 - 128))"
  else
    echo "exit $1"
  fi
}

mb() { awk -v k="$1" 'BEGIN {printf "%.1f", k * 1024 / 1e6}'; }

header="| family | V | E | file MB | graphreport s | graphreport peak MB | peer s | peer peak MB | speed ratio | diameters agree |"
rule="|---|---|---|---|---|---|---|---|---|---|"
if [ -n "${SCALE_HOOK:-}" ]; then
  header="$header ${SCALE_HOOK_HEADER:-hook} |"
  n=$(awk -F' \\| ' '{print NF}' <<<"${SCALE_HOOK_HEADER:-hook}")
  for ((i = 0; i < n; i++)); do rule="$rule---|"; done
fi
echo "$header"
echo "$rule"

for size in "${sizes[@]}"; do
  for family in "${families[@]}"; do
    generate "$family" "$size"
    file="$data/$family-$size.txt"
    read -r V E <"$data/$family-$size.meta"
    out="$runs/$family-$size"

    measure "$timeout_gr" "$out.graphreport" "$build/graphreport" "$file"
    gr_status=$m_status gr_seconds=$m_seconds gr_kb=$m_kb
    gr_d=$(diameter "$out.graphreport" "$gr_status")
    if [ -n "$peer" ]; then
      measure "$timeout_peer" "$out.peer" "$peer" "$file"
      peer_status=$m_status peer_seconds=$m_seconds peer_kb=$m_kb
      peer_d=$(diameter "$out.peer" "$peer_status")
      peer_time=$(timeCell "$peer_status" "$peer_seconds" "$timeout_peer")
      peer_mb=$(mb "$peer_kb")
    else
      peer_status=-1 peer_seconds="" peer_kb="" peer_d=""
      peer_time="-" peer_mb="-"
    fi

    # Speed ratio: peer seconds over graphreport seconds; a bound when one
    # side timed out and the other answered.
    ratio="-" agree="-"
    if [ -n "$gr_d" ] && [ -n "$peer_d" ]; then
      if [ "$gr_d" = "$peer_d" ]; then agree=yes; else agree="no ($gr_d vs $peer_d)"; fi
      ratio=$(awk -v p="$peer_seconds" -v g="$gr_seconds" 'BEGIN {if (g > 0) printf "%.1fx", p / g}')
    elif [ -n "$gr_d" ] && [ -n "$peer" ] && timedOut "$peer_status" "$peer_seconds" "$timeout_peer"; then
      ratio=$(awk -v p="$timeout_peer" -v g="$gr_seconds" 'BEGIN {if (g > 0) printf "> %.1fx", p / g}')
    elif [ -n "$peer_d" ] && timedOut "$gr_status" "$gr_seconds" "$timeout_gr"; then
      ratio=$(awk -v p="$peer_seconds" -v g="$timeout_gr" 'BEGIN {printf "< %.2fx", p / g}')
    fi
    [ -n "$ratio" ] || ratio="-"

    cells=("$family" "$V" "$E" "$(awk -v b="$(stat -c %s "$file")" 'BEGIN {printf "%.1f", b / 1e6}')"
      "$(timeCell "$gr_status" "$gr_seconds" "$timeout_gr")" "$(mb "$gr_kb")"
      "$peer_time" "$peer_mb" "$ratio" "$agree")
    if [ -n "${SCALE_HOOK:-}" ]; then
      cells+=("$(SCALE_FAMILY=$family SCALE_V=$V SCALE_E=$E SCALE_FILE=$file \
        SCALE_GR_STATUS=$gr_status SCALE_GR_SECONDS=$gr_seconds SCALE_GR_KB=$gr_kb \
        SCALE_GR_OUT=$out.graphreport SCALE_GR_ERR=$out.graphreport.err \
        SCALE_PEER_STATUS=$peer_status SCALE_PEER_SECONDS=$peer_seconds SCALE_PEER_KB=$peer_kb \
        SCALE_PEER_OUT=$out.peer SCALE_PEER_ERR=$out.peer.err \
        bash -c "$SCALE_HOOK" || echo "hook failed")")
    fi
    row="|"
    for c in "${cells[@]}"; do row="$row $c |"; done
    echo "$row"
  done
done
