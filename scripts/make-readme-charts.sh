#!/usr/bin/env bash
# Makes the README's charts: the history of examples/history/torvelin.txt
# (see scripts/make-sample-history.sh), drawn by the program itself with
# --history --chart into docs/charts/.
# Usage: scripts/make-readme-charts.sh [PROGRAM]   (default: build/release/torvelin, built when missing)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
program=$(realpath "${1:-$("$root/scripts/release-program.sh")}")
rm -rf "$root/docs/charts"
"$program" -C "$root/examples/history" --history --chart "$root/docs/charts" < /dev/null
ls "$root/docs/charts"
