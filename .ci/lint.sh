#!/usr/bin/env bash
# Static checks of every C++ source: clang-format (no change needed),
# clang-tidy (.clang-tidy, every finding an error) and cppcheck.
set -euo pipefail
cd "$(dirname "$0")/.."

dirs=()
for d in src tests bench fuzz; do
  [ -d "$d" ] && dirs+=("$d")
done
mapfile -t sources < <(find "${dirs[@]}" -type f \( -name '*.cpp' -o -name '*.h' \) | sort)

echo "lint: clang-format, ${#sources[@]} files"
clang-format --dry-run -Werror "${sources[@]}"

# A compile database from clang++, so that clang-tidy sees the flags of a
# clang build; configuring is enough, nothing is compiled.
build=build/lint
cmake -S . -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_EXPORT_COMPILE_COMMANDS=ON >/dev/null
pattern="/($(IFS='|'; echo "${dirs[*]}"))/"
mapfile -t units < <(sed -n 's/^ *"file": "\(.*\)",\{0,1\}$/\1/p' "$build/compile_commands.json" |
  grep -E "$pattern" | sort -u)

echo "lint: clang-tidy, ${#units[@]} translation units"
# clang-tidy counts the warnings it hid in system headers; those counts are dropped.
printf '%s\n' "${units[@]}" | xargs -P 2 -n 1 clang-tidy -p "$build" --quiet 2>&1 |
  sed '/^[0-9]* warnings\{0,1\} generated\.$/d'

echo "lint: cppcheck"
cppcheck --project="$build/compile_commands.json" --std=c++20 --library=googletest \
  --enable=warning,style,performance,portability --inline-suppr --quiet --error-exitcode=1 \
  --suppress=missingIncludeSystem --suppressions-list=.ci/cppcheck.supp

echo "lint: clean"
