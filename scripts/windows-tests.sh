#!/usr/bin/env bash
# Cross-builds the Windows program and its tests with MinGW-w64 and runs the
# tests under Wine. Wine runs in a prefix of its own inside the build tree,
# started before the tests with its streams away from ours and stopped on
# every way out: its background processes would otherwise hold the test
# runner's pipes open.
set -euo pipefail
cd "$(dirname "$0")/.."

# shellcheck source=scripts/script-settings.sh
. scripts/script-settings.sh
use_wine_prefix "$PWD/build/windows/wine-prefix"
wine64=cmake/wine64-fixed-layout.sh

# shellcheck source=../tests/support/virtual_display.sh
. tests/support/virtual_display.sh
display_work=$(mktemp -d)
stop_wine() {
  wineserver -k >/dev/null 2>&1 || true
  stop_virtual_display
  rm -rf "$display_work"
}
trap stop_wine EXIT

# Wine's desktop takes the display it starts with for the whole session, and
# without one no program of the session can open a window: a virtual X
# server of its own, where there is one. The window test shows its window
# on a display of its own again, but the desktop's size is this one's: room
# for twice the page, as there.
if command -v Xvfb >/dev/null && command -v xdotool >/dev/null; then
  start_virtual_display "$display_work" 1600 1200 3600 </dev/null || echo "no virtual display for Wine's desktop" >&2
fi

wineserver -p </dev/null >/dev/null 2>&1
"$wine64" wineboot --init </dev/null >/dev/null 2>&1

cmake --preset windows -DTORVELIN_WERROR="${TORVELIN_WERROR:-OFF}"
cmake --build --preset windows -j "$jobs"
ctest --preset windows
