#!/usr/bin/env bash
# Makes the README's pictures, drawn by the program itself: the three pages
# of a run on examples/game, saved with --save-pages into docs/pages/, and
# the charts of the history of examples/history/torvelin.txt (see
# scripts/make-sample-history.sh), drawn with --history --chart into
# docs/charts/.
# Usage: scripts/make-readme-pictures.sh [PROGRAM]   (default: build/release/torvelin, built when missing)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
program=$(realpath "${1:-$("$root/scripts/release-program.sh")}")

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/game"
cp -r "$root/examples/game/tracks" "$work/game/"  # the record files alone, no log left there
rm -rf "$root/docs/pages"
(cd "$work/game" && printf '\n\n\n' | "$program" --save-pages "$root/docs/pages" > /dev/null)
ls "$root/docs/pages"

rm -rf "$root/docs/charts"
"$program" -C "$root/examples/history" --history --chart "$root/docs/charts" < /dev/null
ls "$root/docs/charts"
