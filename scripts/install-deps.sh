#!/usr/bin/env bash
# Installs what building and running the service need on Debian 12; with
# --test also what only the tests need (Chromium, Node.js and the npm
# packages of tests/). Idempotent: packages already present are skipped.
set -euo pipefail

packages=(
  g++ cmake ninja-build pkg-config ccache
  libsqlite3-dev libssl-dev libargon2-dev libicu-dev icu-devtools
  nlohmann-json3-dev libfmt-dev
)
with_tests=0
if [ "${1:-}" = "--test" ]; then
  with_tests=1
  packages+=(sqlite3 argon2 libgtest-dev libgmock-dev libbenchmark-dev chromium)
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((with_tests)); then
  # Node.js (the URL differential, browser and MCP peer tests) may already be
  # installed from elsewhere, with its own npm; only add Debian's when absent.
  command -v node >/dev/null 2>&1 || missing+=(nodejs)
  command -v npm >/dev/null 2>&1 || missing+=(npm)
fi
if ((${#missing[@]})); then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# playwright-core drives the system Chromium (it never downloads a browser of
# its own); the MCP SDK plays client and server.
root=$(cd "$(dirname "$0")/.." && pwd)
if ((with_tests)) && ! (cd "$root/tests" && npm ls --silent >/dev/null 2>&1); then
  (cd "$root/tests" && npm ci --no-audit --no-fund --loglevel=error)
fi
