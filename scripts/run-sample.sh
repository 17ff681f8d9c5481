#!/usr/bin/env bash
# Builds the program and runs it on a game directory of its own,
# build/sample/game, installing the Debian packages the build needs first
# when they are missing. Its record files are laid anew from examples/game
# at every run; its log is kept, so that each run appends its report to the
# ones before, as in a game's own directory (`rm -r build/sample` starts it
# over). examples/ stays as it is.
set -euo pipefail
cd "$(dirname "$0")/.."
# shellcheck source=scripts/script-settings.sh
. scripts/script-settings.sh
scripts/install-deps.sh --build
cmake --preset release >/dev/null
cmake --build --preset release -j "$jobs" >/dev/null
game=$PWD/build/sample/game
mkdir -p "$game"
cp -r examples/game/tracks "$game/"
status=0
build/release/torvelin -C "$game" || status=$?
if [ -f "$game/torvelin.txt" ]; then
  reports=$(grep -c '^Best Player Lap Speeds as of' "$game/torvelin.txt" || true)
  if [ "$reports" = 1 ]; then reports="1 report"; else reports="$reports reports"; fi
  # Redirected, the run's last line has no line end.
  [ -t 1 ] || echo
  echo "The run's log: $game/torvelin.txt"
  echo "($reports in it, one more at every run; rm -r build/sample starts it over)"
fi
exit "$status"
