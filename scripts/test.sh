#!/usr/bin/env bash
# Builds everything and runs every test, Linux and Windows: the README's
# test command.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake --preset default
cmake --build --preset default -j "$(nproc)"
ctest --preset default
# The Windows program and its tests, cross-built and run under Wine.
scripts/windows-tests.sh
