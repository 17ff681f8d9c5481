#!/usr/bin/env bash
# Builds the browser page with emscripten and runs its tests: the core's unit
# tests under node, and the page in headless Chromium against the Linux
# program of build/default (built first when missing).
set -euo pipefail
cd "$(dirname "$0")/.."
# shellcheck source=scripts/script-settings.sh
. scripts/script-settings.sh
if [ ! -x build/default/torvelin ]; then
  cmake --preset default -DTORVELIN_WERROR="${TORVELIN_WERROR:-OFF}"
  cmake --build --preset default -j "$jobs" --target torvelin
fi
cmake --preset web -DTORVELIN_WERROR="${TORVELIN_WERROR:-OFF}"
cmake --build --preset web -j "$jobs"
ctest --preset web
