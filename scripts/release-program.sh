#!/usr/bin/env bash
# Prints the path of the optimised program, build/release/torvelin, building
# it first when it is missing: what the scripts that make the README's
# pictures run by default.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
program=$root/build/release/torvelin
if [ ! -x "$program" ]; then
  cmake --preset release -S "$root" > /dev/null
  cmake --build --preset release -j 8 > /dev/null
fi
echo "$program"
