# Sourced by the path benchmark scripts.
# timed TIMEOUT OUT PROGRAM FILE: runs PROGRAM FILE on the core in $core with
# its report in OUT; prints the wall time in seconds, or "over" when it was
# stopped or failed.
timed() {
  local s e rc=0
  s=$(date +%s%N)
  taskset -c "$core" timeout "$1" "$3" "$4" >"$2" || rc=$?
  e=$(date +%s%N)
  if [ "$rc" -ne 0 ]; then echo over; else awk -v s="$s" -v e="$e" 'BEGIN { printf "%.3f\n", (e - s) / 1e9 }'; fi
}
