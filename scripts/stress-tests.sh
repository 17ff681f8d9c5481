#!/usr/bin/env bash
# Runs the Linux build's tests, end-to-end and unit alike, round after round
# on a busy machine: each round once on every core while stress-ng keeps
# them all busy, and once on two cores alone (taskset -c 0,1), as a small CI
# machine runs them. A test that races the program fails here sooner or
# later. Prints each round's outcome, the tests that failed, and how many
# rounds passed; fails when any round did.
# Usage: scripts/stress-tests.sh [ROUNDS] [CTEST-ARGUMENTS...]  (5 rounds by default)
set -euo pipefail
cd "$(dirname "$0")/.."
# shellcheck source=scripts/script-settings.sh
. scripts/script-settings.sh
rounds=${1:-5}
shift || true
command -v stress-ng > /dev/null || { echo "stress-ng is missing: scripts/install-deps.sh installs it" >&2; exit 1; }
cmake --preset default -DTORVELIN_WERROR="${TORVELIN_WERROR:-OFF}" > /dev/null
cmake --build --preset default -j "$jobs" > /dev/null

log_dir=build/stress
rm -rf "$log_dir"
mkdir -p "$log_dir"
load=""
stop_load() { [ -z "$load" ] || { kill "$load" 2> /dev/null; wait "$load" 2> /dev/null || true; load=""; }; }
trap stop_load EXIT

# One pass of the tests; its failed tests, one a line, into failures.txt.
run_pass() {  # name, command...
  local name=$1 log="$log_dir/round-$round-$1.log"
  shift
  if "$@" ctest --preset default "${ctest_arguments[@]}" > "$log" 2>&1; then
    return 0
  fi
  sed -n '/^The following tests FAILED:$/,$ s/^[[:space:]]*[0-9]* - \(.*\) (\(.*\))$/\1 (\2)/p' "$log" |
    sed "s/^/round $round, $name: /" >> "$log_dir/failures.txt"
  return 1
}

ctest_arguments=("$@")
passed=0
for round in $(seq "$rounds"); do
  ok=yes
  stress-ng --cpu "$(nproc)" --quiet > /dev/null 2>&1 &
  load=$!
  run_pass loaded env || ok=no
  stop_load
  run_pass two-cores taskset -c 0,1 env || ok=no
  if [ "$ok" = yes ]; then
    passed=$((passed + 1))
    echo "round $round: passed"
  else
    echo "round $round: failed"
  fi
done
[ ! -f "$log_dir/failures.txt" ] || { echo "failed:"; cat "$log_dir/failures.txt"; }
echo "$passed of $rounds rounds passed (logs in $log_dir)"
[ "$passed" = "$rounds" ]
