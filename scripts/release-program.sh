#!/usr/bin/env bash
# Prints the path of the optimised program, build/release/torvelin, building
# it first when it is missing: what the scripts that make the README's
# pictures run by default.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
program=$root/build/release/torvelin
if [ ! -x "$program" ]; then
  # shellcheck source=scripts/script-settings.sh
  . "$root/scripts/script-settings.sh"
  cmake --preset release -S "$root" > /dev/null
  cmake --build --preset release -j "$jobs" > /dev/null
fi
echo "$program"
