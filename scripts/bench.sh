#!/usr/bin/env bash
# Builds (Release) and runs every benchmark; pass a name filter to run only
# some programs, e.g. scripts/bench.sh spine.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh" >&2
cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DORVANTA_BENCH=ON >&2
cmake --build "$root/build" >&2
for b in $(find "$root/build/bench" -type f -perm -u+x -name '*_bench' | sort); do
  if [ $# -eq 0 ] || [[ "$b" == *"$1"* ]]; then
    echo "== $(basename "$b")"
    "$b"
  fi
done
# Node benchmarks measure against npm libraries (tests/node_modules).
for b in $(find "$root/bench" -type f -name '*_bench.mjs' | sort); do
  if [ $# -eq 0 ] || [[ "$b" == *"$1"* ]]; then
    echo "== $(basename "$b")"
    ORVANTA_SIDECAR="$root/build/orvanta-sidecar" node "$b"
  fi
done
