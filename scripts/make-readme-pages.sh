#!/usr/bin/env bash
# Makes the README's pictures: the three pages of a run on examples/game,
# saved by the program itself with --save-pages into docs/pages/.
# Usage: scripts/make-readme-pages.sh [PROGRAM]   (default: build/release/torvelin, built when missing)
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
