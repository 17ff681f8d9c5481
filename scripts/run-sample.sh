#!/usr/bin/env bash
# Builds the program and runs it on the sample game directory.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset default >/dev/null
cmake --build --preset default -j "$(nproc)" --target torvelin >/dev/null
cd examples/game
exec ../../build/default/torvelin
