#!/usr/bin/env bash
# What --save-pages adds to a redirected run: the same run with and without
# it, side by side. The pages go to a fresh directory on the same disk.
# Usage: bench/time-save-pages.sh [runs]   (build the default preset first)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
program=$root/build/default/torvelin
runs=${1:-200}
[ -x "$program" ] || { echo "build first: cmake --preset default && cmake --build --preset default" >&2; exit 1; }
command -v hyperfine > /dev/null || { echo "hyperfine is missing (scripts/install-deps.sh installs it)" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/game"
cp -r "$root/examples/game/tracks" "$work/game/"  # the record files alone, no log left there
cd "$work/game"
printf '\n\n\n' > answers.txt

# hyperfine subtracts the shell's own start-up from each figure.
hyperfine --warmup 10 --runs "$runs" \
  --command-name "without pages" "'$program' < answers.txt > /dev/null" \
  --command-name "with --save-pages" "'$program' --save-pages shots < answers.txt > /dev/null"
