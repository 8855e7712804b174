#!/usr/bin/env bash
# Installs what building and running need, builds the service and starts it
# on the profile directory profile/ inside the checkout. Type requests, one
# JSON per line.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
scripts/install-deps.sh >&2
# Only the service: the tests' packages need not be installed.
cmake --preset release -DORVANTA_TESTS=OFF >&2
cmake --build --preset release --target orvanta-sidecar >&2
exec "$root/build/orvanta-sidecar" --data-dir "$root/profile" "$@"
