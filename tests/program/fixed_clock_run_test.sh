#!/usr/bin/env bash
# A complete run and a run whose input ends at the second pause, with the
# clock fixed, in a copy of the sample game: the screen text, the log and the
# complete run's page images must be byte for byte the recorded output of the
# Linux build, on every system the program is built for. With --record,
# writes that output instead.
# Usage: fixed_clock_run_test.sh [--record] EXPECTED-DIR SAMPLE-GAME [EMULATOR...] PROGRAM (an absolute path)
set -euo pipefail
record=no
if [ "$1" = --record ]; then record=yes; shift; fi
expected=$(cd "$1" && pwd) sample=$2
shift 2
# shellcheck source=../support/shell_test.sh
. "$(dirname "$0")/../support/shell_test.sh"

copy_game "$sample" "$work/game"
cd "$work/game"
printf '\r\n\r\n\r\n' | "$@" "$work/pages" > "$work/complete-screen.txt"
mv torvelin.txt "$work/complete-log.txt"
printf '\r\n' | "$@" > "$work/short-screen.txt"
mv torvelin.txt "$work/short-log.txt"

for page in "$work"/pages/page-*.png; do mv "$page" "$work/complete-$(basename "$page")"; done

status=0
if [ "$record" = yes ]; then
  rm -f "$expected"/complete-page-*.png
  cp "$work"/complete-page-*.png "$expected/"
fi
[ "$(cd "$expected" && ls complete-page-*.png)" = "$(cd "$work" && ls complete-page-*.png)" ] \
  || { echo "the pages saved: $(cd "$work" && ls complete-page-*.png | tr '\n' ' ')" >&2; status=1; }
for name in complete-screen.txt complete-log.txt short-screen.txt short-log.txt \
            $(cd "$expected" && ls complete-page-*.png); do
  if [ "$record" = yes ]; then
    cp "$work/$name" "$expected/$name"
  elif ! cmp "$expected/$name" "$work/$name"; then
    diff <(od -c "$expected/$name") <(od -c "$work/$name") | head -n 20
    status=1
  fi
done
if [ $status -ne 0 ]; then
  # The failure's address is the fixed number of the step and of the place
  # that failed: it changes only where a step or a place is renumbered.
  echo "Where the change is meant, record the Linux build's output again:" \
       "$0 --record EXPECTED-DIR SAMPLE-GAME \"\$PWD/build/default/tests/program/fixed_clock_run\"" >&2
fi
exit $status
