#!/usr/bin/env bash
# Builds the program and runs it on the sample game directory, installing the
# Debian packages the build needs first when they are missing.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh --build
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)" >/dev/null
cd examples/game
exec ../../build/release/torvelin
