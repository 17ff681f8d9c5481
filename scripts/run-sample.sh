#!/usr/bin/env bash
# Builds the program and runs it on the sample game directory.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)" >/dev/null
cd examples/game
exec ../../build/release/torvelin
