#!/usr/bin/env bash
# Builds the loader-and-searches fuzzer with clang in build-fuzz/ and runs it
# for SECONDS (default 60) over the seed corpus, keeping the inputs it adds in
# build-fuzz/corpus/. A crash or mismatch leaves its input in
# build-fuzz/artifacts/ and fails the run.
#   fuzz/run.sh [SECONDS]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}

out=build-fuzz
mkdir -p "$out/artifacts" "$out/corpus"
# Every module source but the driver's.
mapfile -t modules < <(find src -name '*.cpp' ! -name main.cpp | sort)
clang++ -std=c++20 -g -O1 -Wall -Wextra -Wpedantic \
  -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=all \
  -Isrc -Itests fuzz/graph_fuzz.cpp "${modules[@]}" -o "$out/graph_fuzz"

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
args=(-max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1
  -artifact_prefix="$out/artifacts/")
"$out/graph_fuzz" "${args[@]}" "$out/corpus" fuzz/corpus
