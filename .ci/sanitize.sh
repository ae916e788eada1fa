#!/usr/bin/env bash
# Builds and tests under AddressSanitizer and UndefinedBehaviorSanitizer
# (the "sanitize" presets): the first error found stops the test that hit it.
set -euo pipefail
cd "$(dirname "$0")/.."

cmake --workflow --preset sanitize
