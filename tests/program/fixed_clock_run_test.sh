#!/usr/bin/env bash
# A complete run and a run whose input ends at the second pause, with the
# clock fixed, in a copy of the sample game: the screen text and the log must
# be byte for byte the recorded output of the Linux build, on every system
# the program is built for. With --record, writes that output instead.
# Usage: fixed_clock_run_test.sh [--record] EXPECTED-DIR SAMPLE-GAME PROGRAM [EMULATOR...]
set -euo pipefail
record=no
if [ "$1" = --record ]; then record=yes; shift; fi
expected=$(cd "$1" && pwd) sample=$2
shift 2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cp -r "$sample" "$work/game"
cd "$work/game"
rm -f torvelin.txt
printf '\r\n\r\n\r\n' | "$@" > "$work/complete-screen.txt"
mv torvelin.txt "$work/complete-log.txt"
printf '\r\n' | "$@" > "$work/short-screen.txt"
mv torvelin.txt "$work/short-log.txt"

status=0
for name in complete-screen complete-log short-screen short-log; do
  if [ "$record" = yes ]; then
    cp "$work/$name.txt" "$expected/$name.txt"
  elif ! cmp "$expected/$name.txt" "$work/$name.txt"; then
    diff <(od -c "$expected/$name.txt") <(od -c "$work/$name.txt") | head -n 20
    status=1
  fi
done
if [ $status -ne 0 ]; then
  # The failure's address names the source line that raised it, so moving a
  # throw changes the output on every system alike.
  echo "Where the change is meant, record the Linux build's output again:" \
       "$0 --record EXPECTED-DIR SAMPLE-GAME build/default/tests/program/fixed_clock_run" >&2
fi
exit $status
