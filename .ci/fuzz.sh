#!/usr/bin/env bash
# Fuzzes the loader and both searches for about a minute.
set -euo pipefail
cd "$(dirname "$0")/.."
fuzz/run.sh 60
