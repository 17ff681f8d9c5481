#!/usr/bin/env bash
# torvelin.exe in a console window of its own, as a double-click or a
# shortcut starts it (Wine's `start`, on a virtual X server): a message that
# ends the program stays on the screen until a key is pressed, then the
# program ends with its status. torvelin-vga.exe, a window program without a
# console, shows such a message in a message box instead.
# Skipped (exit 77) without the X tools.
# Usage: own_console_test.sh PROGRAM WINDOW-PROGRAM GAME EMULATOR...
set -euo pipefail
console_program=$1
window_program=$2
sample=$(realpath "$3")
shift 3
emulator=("$@")
# shellcheck source=../support/shell_test.sh
. "$(dirname "$0")/../support/shell_test.sh"
# shellcheck source=../support/virtual_display.sh
. "$(dirname "$0")/../support/virtual_display.sh"
skip_without Xvfb xdotool winepath import convert

run_pid=""
at_exit 'stop_processes "$run_pid"; stop_virtual_display'
scenario=""

start_virtual_display "$work" 800 600 || fail "no X server of this test's own"
copy_game "$sample" "$work/game"

ends_after_a_key() {  # program, the title of its window, expected status, arguments...
  local program=$1 title=$2 expected=$3 console=""
  shift 3
  rm -f "$work/status"
  (
    ended=0
    "${emulator[@]}" start /wait /unix "$program" "$@" < /dev/null > /dev/null 2>&1 || ended=$?
    echo "$ended" > "$work/status"
  ) &
  run_pid=$!
  for _ in $(seq 300); do  # Wine's first start in a prefix takes a while
    console=$(xdotool search --onlyvisible --name "$title" 2> /dev/null | head -n 1) || true
    [ -n "$console" ] && break
    sleep 0.1
  done
  [ -n "$console" ] || fail "no window $title opened"
  # The message and the prompt show, and the window stays.
  local shown=0
  for _ in $(seq 100); do
    import -window "$console" "$work/console.png" 2> /dev/null || true
    shown=$(convert "$work/console.png" -format '%[fx:mean>0.002]' info: 2> /dev/null || echo 0)
    [ "$shown" = 1 ] && break
    sleep 0.1
  done
  [ "$shown" = 1 ] || fail "the window shows nothing"
  sleep 1.5
  [ ! -e "$work/status" ] || fail "the program ended with $(cat "$work/status") without waiting for a key"
  for _ in $(seq 20); do
    xdotool windowfocus "$console" 2> /dev/null || true
    xdotool key Return 2> /dev/null || true
    sleep 0.5
    [ -e "$work/status" ] && break
  done
  [ -e "$work/status" ] || fail "a key did not end the program"
  [ "$(cat "$work/status")" -eq "$expected" ] || fail "exit status $(cat "$work/status"), not $expected"
  wait "$run_pid" 2> /dev/null || true
  run_pid=""
}

scenario="a usage error"
ends_after_a_key "$console_program" 'torvelin\.exe' 2 --bogus
scenario="a folder that cannot be entered"
ends_after_a_key "$console_program" 'torvelin\.exe' 1 -C "$(winepath -w "$work/game")\\missing"
scenario="the help"
ends_after_a_key "$console_program" 'torvelin\.exe' 0 /?
scenario="the window program's usage error, in a message box"
ends_after_a_key "$window_program" '^torvelin-vga$' 2 --bogus
[ ! -e "$work/game/torvelin.txt" ] || fail "a log was written"
echo "own console scenarios passed"
