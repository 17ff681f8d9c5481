#!/usr/bin/env bash
# Cross-builds the Windows program and its tests with MinGW-w64 and runs the
# tests under Wine. Wine runs in a prefix of its own inside the build tree,
# started before the tests with its streams away from ours and stopped on
# every way out: its background processes would otherwise hold the test
# runner's pipes open.
set -euo pipefail
cd "$(dirname "$0")/.."

export WINEPREFIX="$PWD/build/windows/wine-prefix"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="  # no Mono or Gecko installer prompts
wine64=/usr/lib/wine/wine64
[ -x "$wine64" ] || wine64=$(command -v wine64 || command -v wine)

stop_wine() { wineserver -k >/dev/null 2>&1 || true; }
trap stop_wine EXIT

mkdir -p "$WINEPREFIX"
wineserver -p </dev/null >/dev/null 2>&1
"$wine64" wineboot --init </dev/null >/dev/null 2>&1

cmake --preset windows
jobs=$(nproc)
[ "$jobs" -le 8 ] || jobs=8
cmake --build --preset windows -j "$jobs"
ctest --preset windows
