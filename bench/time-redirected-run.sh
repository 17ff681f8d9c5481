#!/usr/bin/env bash
# Times complete redirected runs on a copy of the sample game directory, each
# appending to the log the runs before it left (a player's usual case; the
# very first run, which creates the log, also pays once for the unwinder's
# table of the statically linked program, about 2 ms).
# Usage: bench/time-redirected-run.sh [runs]   (build the default preset first)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
program=$root/build/default/torvelin
runs=${1:-200}
[ -x "$program" ] || { echo "build first: cmake --preset default && cmake --build --preset default" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/game"
cp -r "$root/examples/game/tracks" "$work/game/"  # the record files alone, no log left there
cd "$work/game"
printf '\n\n\n' > answers.txt

if command -v hyperfine >/dev/null; then
  # hyperfine subtracts the shell's own start-up from each figure.
  hyperfine --warmup 10 --runs "$runs" "'$program' < answers.txt > /dev/null"
else
  start=$(date +%s%N)
  for _ in $(seq "$runs"); do "$program" < answers.txt > /dev/null; done
  end=$(date +%s%N)
  echo "mean over $runs runs: $(( (end - start) / runs / 1000 )) us"
fi
