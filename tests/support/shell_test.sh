# shellcheck shell=bash
# Sourced by every shell test once it has read its arguments: the one
# preamble they share.
# $work: a scratch directory of the test's own, removed on every way out.
# at_exit COMMAND: runs COMMAND on every way out, before $work goes; the
#   last one given runs first (stop a process before its directory goes).
# on_failure COMMAND: runs COMMAND when the test fails, its output on
#   standard error beside the failure (a screen, a log).
# fail MESSAGE: ends the test as failed, with "FAIL [$scenario]: MESSAGE"
#   on standard error, or "FAIL: MESSAGE" where no scenario is named.
# skip_without TOOL...: ends the test as skipped (exit 77, which CTest shows
#   as skipped, never as passed) where a tool is missing.
# copy_game SAMPLE-GAME DIR: makes DIR a game of the sample's sixteen record
#   files alone, so that whatever a run left beside them in the sample (a
#   log, saved pages) is no part of any test.
# The waits (wait_until, wait_for_lines, wait_for_reports): waits.sh.

shell_test_exit_steps=()
shell_test_failure_steps=()

at_exit() { shell_test_exit_steps=("$1" "${shell_test_exit_steps[@]}"); }
on_failure() { shell_test_failure_steps+=("$1"); }

shell_test_end() {
  local step
  for step in "${shell_test_exit_steps[@]}"; do eval "$step" || true; done
  cd /
  rm -rf "$work"
}

work=$(mktemp -d)
trap shell_test_end EXIT

# shellcheck source=waits.sh
. "$(dirname "${BASH_SOURCE[0]}")/waits.sh"

fail() {
  local step
  if [ -n "${scenario:-}" ]; then echo "FAIL [$scenario]: $*"; else echo "FAIL: $*"; fi >&2
  for step in "${shell_test_failure_steps[@]}"; do eval "$step" >&2 || true; done
  exit 1
}

skip_without() {
  local tool
  for tool in "$@"; do
    command -v "$tool" > /dev/null ||
      { echo "SKIPPED: $tool is missing (scripts/install-deps.sh installs it); this test did not run" >&2; exit 77; }
  done
}

copy_game() {  # sample game, new directory
  local records track count=0
  for records in "$1"/tracks/*/records.txt; do
    track=$(basename "$(dirname "$records")")
    mkdir -p "$2/tracks/$track"
    cp "$records" "$2/tracks/$track/records.txt"
    count=$((count + 1))
  done
  [ "$count" -eq 16 ] || fail "the sample game $1 has $count record files, not 16"
}
