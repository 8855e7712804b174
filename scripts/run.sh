#!/usr/bin/env bash
# Installs what is missing, builds the service and starts it on the profile
# directory profile/ inside the checkout. Type requests, one JSON per line.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh" >&2
cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=Release >&2
cmake --build "$root/build" --target orvanta-sidecar >&2
exec "$root/build/orvanta-sidecar" --data-dir "$root/profile" "$@"
