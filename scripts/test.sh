#!/usr/bin/env bash
# Installs what is missing, builds the service and every test once (Release)
# and runs the tests in parallel on all cores. Extra arguments go to ctest,
# e.g. scripts/test.sh -L unit for the quick loop. The sanitizer pass is
# scripts/test-sanitized.sh; benchmarks are scripts/bench.sh.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
scripts/install-deps.sh --test
cmake --preset release
cmake --build --preset release
ctest --preset release --parallel "$(nproc)" "$@"
