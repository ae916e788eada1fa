#!/usr/bin/env bash
# Builds the Debian package the way the README does, checks its control
# fields and its contents, unpacks it into a scratch root, runs the unpacked
# program on the examples and checks the unpacked manual page.
set -euo pipefail
cd "$(dirname "$0")/.."

build=build/release
rm -f "$build"/graphreport_*.deb
cmake --workflow --preset package

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
debs=("$build"/graphreport_"$version"_*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || { echo "package: no single .deb for $version"; exit 1; }
deb=${debs[0]}
echo "package: checking $deb"

fail() {
  echo "package: $*"
  exit 1
}

# Control fields: name and version from project(), dependencies from dpkg-shlibdeps.
[ "$(dpkg-deb -f "$deb" Package)" = graphreport ] || fail "wrong Package field"
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "Version is not $version"
for field in Maintainer Section Description; do
  [ -n "$(dpkg-deb -f "$deb" "$field")" ] || fail "empty $field field"
done
dpkg-deb -f "$deb" Depends | grep -q 'libc6 (>=' || fail "Depends lacks the shlibdeps libc6 entry"

# Contents: the program and its manual page, nothing else.
expected='./usr/
./usr/bin/
./usr/bin/graphreport
./usr/share/
./usr/share/man/
./usr/share/man/man1/
./usr/share/man/man1/graphreport.1.gz'
actual=$(dpkg-deb -c "$deb" | awk '{print $6}' | sort)
diff <(echo "$expected") <(echo "$actual") || fail "unexpected package contents"

root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
dpkg -x "$deb" "$root"
bin=$root/usr/bin/graphreport
page=$root/usr/share/man/man1/graphreport.1.gz
file "$bin" | grep -q "ELF .*, stripped" || fail "$bin is not a stripped ELF executable"

# The unpacked program reproduces every example report byte for byte.
for input in examples/*.txt; do
  status=0
  "$bin" "$input" >"$root/out" 2>"$root/err" || status=$?
  [ "$status" -eq 0 ] || fail "$input: exit status $status"
  [ ! -s "$root/err" ] || fail "$input: wrote to standard error"
  cmp -s "$root/out" "${input%.txt}.expected" || fail "$input: report differs from its .expected"
done
# One argument, no options: anything else is a failure, silently.
for args in "" "--version" "examples/worked.txt examples/worked.txt"; do
  status=0
  # shellcheck disable=SC2086  # the words of $args are the arguments
  "$bin" $args >"$root/out" 2>&1 || status=$?
  [ "$status" -eq 255 ] && [ ! -s "$root/out" ] || fail "'graphreport $args': status $status or output"
done

# The manual page: the version of project(), no warnings from groff or man.
zcat "$page" >"$root/graphreport.1"
grep -q "^\.TH GRAPHREPORT 1 .*\"graphreport $version\"" "$root/graphreport.1" ||
  fail "manual page does not carry version $version"
groff -man -ww -z "$root/graphreport.1" 2>"$root/err"
[ ! -s "$root/err" ] || { cat "$root/err"; fail "groff warnings"; }
MANWIDTH=80 man --warnings -l "$page" >"$root/page.txt" 2>"$root/err"
[ ! -s "$root/err" ] || { cat "$root/err"; fail "man warnings"; }
# Found by name, as `man graphreport` finds it once installed.
MANPATH=$root/usr/share/man MANWIDTH=80 man --warnings graphreport >"$root/byname.txt" 2>"$root/err"
[ ! -s "$root/err" ] || { cat "$root/err"; fail "man warnings"; }
cmp -s "$root/page.txt" "$root/byname.txt" || fail "man graphreport shows another page"
for section in NAME SYNOPSIS DESCRIPTION "INPUT FORMAT" OUTPUT "EXIT STATUS" LIMITS EXAMPLES; do
  grep -q "^$section\$" "$root/page.txt" || fail "manual page lacks $section"
done

echo "package: $deb is complete"
