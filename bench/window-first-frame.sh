#!/usr/bin/env bash
# torvelin-vga's start under Xvfb. Two figures: window_benchmark's own, in
# the process (video started, window and renderer made, the first page
# presented), and the whole process from its start to the first page saved,
# an upper bound that also holds drawing the first page line by line and
# saving it as an image.
# Usage: bench/window-first-frame.sh [runs]   (build the default and bench presets first)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
program=$root/build/default/torvelin-vga
benchmark=$root/build/bench/bench/window_benchmark
runs=${1:-20}
for file in "$program" "$benchmark"; do
  [ -x "$file" ] || { echo "build first: $file is missing" >&2; exit 1; }
done

work=$(mktemp -d)
xvfb_pid=""
cleanup() { [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2> /dev/null; rm -rf "$work"; }
trap cleanup EXIT
mkfifo "$work/display"
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3> "$work/display" 2> /dev/null &
xvfb_pid=$!
read -r -t 10 number < "$work/display"
export DISPLAY=":$number" SDL_AUDIODRIVER=dummy

"$benchmark" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true

mkdir "$work/game"
cp -r "$root/examples/game/tracks" "$work/game/"  # the record files alone, no log left there
cd "$work/game"
total=0
for _ in $(seq "$runs"); do
  rm -rf shots
  start=$(date +%s%N)
  "$program" --save-pages shots > /dev/null 2>&1 &
  pid=$!
  until [ -f shots/page-1.png ]; do sleep 0.001; done
  end=$(date +%s%N)
  kill -TERM "$pid"
  wait "$pid" 2> /dev/null || true
  total=$((total + end - start))
done
echo "start to the first page saved, mean of $runs: $((total / runs / 1000)) us"
