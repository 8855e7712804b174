#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test; then the
# whole suite again built with AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DORVANTA_WERROR=ON
cmake --build "$root/build"
ctest --test-dir "$root/build" --output-on-failure
"$root/scripts/test-sanitized.sh"
