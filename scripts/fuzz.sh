#!/usr/bin/env bash
# Runs one fuzz target for a given time:
#   scripts/fuzz.sh TARGET SECONDS [libFuzzer options...]
#   scripts/fuzz.sh list
# TARGET is a fuzz/TARGET_fuzz.cpp (request_line, record_decoders, url_parser,
# form_urlencoded, base64, localize_page, ...). The target is built with clang,
# libFuzzer, ASan and UBSan in build-fuzz/, starts from the seed corpus in
# fuzz/TARGET/corpus (and fuzz/TARGET/dict when present), keeps what it finds
# in build-fuzz/corpus/TARGET and writes a crashing input to
# build-fuzz/artifacts/TARGET/. Add such an input to fuzz/TARGET/corpus once
# it is fixed: the sanitizer build of scripts/test.sh replays every corpus.
# Needs clang and its runtime (Debian: clang, libclang-rt-14-dev).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
targets=$(cd "$root/fuzz" && ls *_fuzz.cpp | sed 's/_fuzz\.cpp$//')
if [ "${1:-}" = list ]; then
  echo "$targets"
  exit 0
fi
if [ $# -lt 2 ] || ! grep -qx "$1" <<<"$targets"; then
  echo "usage: scripts/fuzz.sh TARGET SECONDS [libFuzzer options...]; targets:" >&2
  echo "$targets" >&2
  exit 2
fi
target=$1
seconds=$2
shift 2

build="$root/build-fuzz"
launcher=()
command -v ccache >/dev/null 2>&1 && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
if [ ! -f "$build/CMakeCache.txt" ]; then
  CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DORVANTA_FUZZ=ON -DORVANTA_TESTS=OFF -DORVANTA_BENCH=OFF "${launcher[@]}" >/dev/null
fi
cmake --build "$build" --target "${target}_fuzz"

corpus="$build/corpus/$target"
artifacts="$build/artifacts/$target/"
mkdir -p "$corpus" "$artifacts"
options=(-max_total_time="$seconds" -timeout=60 -print_final_stats=1 -artifact_prefix="$artifacts")
[ -f "$root/fuzz/$target/dict" ] && options+=(-dict="$root/fuzz/$target/dict")
exec "$build/fuzz/${target}_fuzz" "${options[@]}" "$@" "$corpus" "$root/fuzz/$target/corpus"
