#!/usr/bin/env bash
# Installs everything the build and the tests need on Debian 12. Idempotent:
# packages already present are skipped.
set -euo pipefail

packages=(
  g++ cmake ninja-build pkg-config sqlite3
  libsqlite3-dev libssl-dev libargon2-dev argon2 libicu-dev
  nlohmann-json3-dev libfmt-dev libgtest-dev libgmock-dev libbenchmark-dev
  chromium
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
# Node.js (for the differential tests against its URL parser) may already be
# installed from elsewhere, with its own npm; only add Debian's when absent.
command -v node >/dev/null 2>&1 || missing+=(nodejs)
command -v npm >/dev/null 2>&1 || missing+=(npm)
if ((${#missing[@]})); then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# Browser tests and MCP peers: playwright-core drives the system Chromium (it
# never downloads a browser of its own); the MCP SDK plays client and server.
root=$(cd "$(dirname "$0")/.." && pwd)
if [ -f "$root/tests/package.json" ] && ! (cd "$root/tests" && npm ls --silent >/dev/null 2>&1); then
  (cd "$root/tests" && npm ci --no-audit --no-fund --loglevel=error)
fi
