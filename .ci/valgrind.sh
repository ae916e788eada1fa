#!/usr/bin/env bash
# Runs graphreport under valgrind memcheck on every end-to-end fixture and
# bundled example, then on a sample of the allocation-failure runs. Any
# memcheck error or leak fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."

cmake --preset release >/dev/null && cmake --build --preset release >/dev/null
bin=build/release/graphreport
memcheck=(valgrind -q --leak-check=full --show-leak-kinds=all --errors-for-leak-kinds=all
  --error-exitcode=99)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
failures=0

# check INPUT EXPECTED-REPORT-FILE: status 0 with that report when the file
# exists, else status 255 and no output; memcheck must stay silent.
check() {
  local input=$1 expected=$2 status=0
  "${memcheck[@]}" --log-file="$tmp/log" "$bin" "$input" >"$tmp/out" 2>"$tmp/err" || status=$?
  local want=255 report=/dev/null
  if [ -f "$expected" ]; then
    want=0
    report=$expected
  fi
  if [ "$status" -ne "$want" ] || [ -s "$tmp/log" ] || [ -s "$tmp/err" ] ||
    ! cmp -s "$tmp/out" "$report"; then
    echo "FAIL: $input (status $status, expected $want)"
    cat "$tmp/log" "$tmp/err"
    failures=$((failures + 1))
  fi
}

count=0
for input in tests/fixtures/*.in; do
  check "$input" "${input%.in}.out"
  count=$((count + 1))
done
for input in examples/*.txt; do
  check "$input" "${input%.txt}.expected"
  count=$((count + 1))
done
check tests/fixtures /nonexistent
check /dev/null /nonexistent
count=$((count + 2))
echo "valgrind: $count runs on fixtures and examples, $failures failed"

# Exhausted memory under valgrind: every failing allocation of the worked
# example, every 2nd of the duplicates fixture, every 17th of the deep one, in
# two jobs of about equal length. A run that ends inside a module keeps what
# its live stack frames point to, which is still reachable, not lost; the
# exception object of a handler that ends the process is suppressed (see
# tests/valgrind.supp). Definite, indirect and possible leaks fail the run.
export GRAPHREPORT_OOM_WRAPPER="valgrind -q --soname-synonyms=somalloc=nouserintercepts \
--leak-check=full --show-leak-kinds=definite,indirect,possible \
--errors-for-leak-kinds=definite,indirect,possible --suppressions=$PWD/tests/valgrind.supp \
--error-exitcode=99"
oom=build/release/tests/oom_test
GRAPHREPORT_OOM_STRIDE=1 "$oom" --gtest_filter='*/worked_*' --gtest_brief=1 &
job=$!
GRAPHREPORT_OOM_STRIDE=2 "$oom" --gtest_filter='*/duplicates_and_drops_*' --gtest_brief=1 ||
  failures=$((failures + 1))
GRAPHREPORT_OOM_STRIDE=17 "$oom" --gtest_filter='*/deep_paths_*' --gtest_brief=1 ||
  failures=$((failures + 1))
wait "$job" || failures=$((failures + 1))

[ "$failures" -eq 0 ]
