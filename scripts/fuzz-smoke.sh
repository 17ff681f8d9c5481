#!/usr/bin/env bash
# Builds the libFuzzer targets (clang) and runs each one briefly from its
# committed seed corpus: the smoke run CI makes. Any crash, hang or sanitizer
# report fails it. Usage: scripts/fuzz-smoke.sh [seconds-per-target]
set -euo pipefail
cd "$(dirname "$0")/.."
# shellcheck source=scripts/script-settings.sh
. scripts/script-settings.sh
seconds=${1:-25}
cmake --preset fuzz > /dev/null
cmake --build --preset fuzz -j "$jobs"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
for target in build/fuzz/fuzz/fuzz_*; do
  name=${target##*/fuzz_}
  seeds=fuzz/corpus/$name
  [ -d "$seeds" ] || { echo "no seed corpus $seeds for $target" >&2; exit 1; }
  # Fresh copies: the committed seeds stay as they are.
  mkdir -p "$work/$name"
  cp "$seeds"/* "$work/$name/"
  options=()
  [ -f "fuzz/$name.options" ] && read -r -a options < "fuzz/$name.options"
  echo "== $name: ${seconds} s"
  if ! "$target" -max_total_time="$seconds" -timeout=5 -print_final_stats=1 \
      -artifact_prefix="$work/$name-" "${options[@]}" "$work/$name" > "$work/$name.log" 2>&1; then
    echo "FAIL: $name found a fault; its input and report follow" >&2
    tail -n 40 "$work/$name.log" >&2
    ls "$work/$name"-* >&2 2>/dev/null || true
    status=1
  fi
  grep -E '^stat::number_of_executed_units|^Done' "$work/$name.log" || true
done
exit $status
