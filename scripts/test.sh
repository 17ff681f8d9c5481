#!/usr/bin/env bash
# Builds everything and runs every test, Linux, Windows and the browser: the
# README's test command.
set -euo pipefail
cd "$(dirname "$0")/.."
# shellcheck source=scripts/script-settings.sh
. scripts/script-settings.sh
scripts/install-deps.sh
cmake --preset default -DTORVELIN_WERROR="${TORVELIN_WERROR:-OFF}"
cmake --build --preset default -j "$jobs"
ctest --preset default
# Each unit-test program once more, every test twice in a shuffled order: a
# test that leans on what another left behind, or on its own earlier run,
# fails here.
printf '%s\n' build/default/tests/*/*_tests | xargs -P "$(nproc)" -I{} sh -c '
  cd "$(dirname "{}")" &&
  SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "./$(basename "{}")" --gtest_repeat=2 --gtest_shuffle --gtest_brief=1 > /dev/null ||
  { echo "FAIL: {} --gtest_repeat=2 --gtest_shuffle" >&2; exit 1; }'
# The Windows program and its tests, cross-built and run under Wine.
scripts/windows-tests.sh
# The browser page and its tests: the core's under node, the page in
# headless Chromium against the Linux program built above.
scripts/web-tests.sh
