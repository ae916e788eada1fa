#!/usr/bin/env bash
# Builds and tests with clang++ in a tree of its own; any compiler warning
# fails the build.
set -euo pipefail
cd "$(dirname "$0")/.."

build=build/clang
cmake -S . -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_COMPILE_WARNING_AS_ERROR=ON
cmake --build "$build" -j2
ctest --test-dir "$build" --output-on-failure -j2 --no-tests=error
