#!/usr/bin/env bash
# Builds (Release, in build-bench/) and runs every benchmark; pass a name
# filter to run only some programs, e.g. scripts/bench.sh spine.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
scripts/install-deps.sh --test >&2
cmake --preset bench >&2
cmake --build --preset bench >&2
for b in $(find "$root/build-bench/bench" -type f -perm -u+x -name '*_bench' | sort); do
  if [ $# -eq 0 ] || [[ "$b" == *"$1"* ]]; then
    echo "== $(basename "$b")"
    "$b"
  fi
done
# Node benchmarks measure against npm libraries (tests/node_modules).
for b in $(find "$root/bench" -type f -name '*_bench.mjs' | sort); do
  if [ $# -eq 0 ] || [[ "$b" == *"$1"* ]]; then
    echo "== $(basename "$b")"
    ORVANTA_SIDECAR="$root/build-bench/orvanta-sidecar" node "$b"
  fi
done
