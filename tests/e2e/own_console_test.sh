#!/usr/bin/env bash
# torvelin.exe in a console window of its own, as a double-click or a
# shortcut starts it (Wine's `start`, on a virtual X server): a message that
# ends the program stays on the screen until a key is pressed, then the
# program ends with its status; after a failure, a key shows its words,
# read back from the page saved, and the next key ends the program.
# torvelin-vga.exe, a window program without a console, shows such a
# message in a message box instead, its version too.
# Skipped (exit 77) without the X tools.
# Usage: own_console_test.sh PROGRAM WINDOW-PROGRAM GAME PAGE-TEXT EMULATOR...
set -euo pipefail
console_program=$1
window_program=$2
sample=$(realpath "$3")
page_text=$(realpath "$4")
shift 4
emulator=("$@")
# shellcheck source=../support/shell_test.sh
. "$(dirname "$0")/../support/shell_test.sh"
# shellcheck source=../support/virtual_display.sh
. "$(dirname "$0")/../support/virtual_display.sh"
skip_without Xvfb xdotool winepath import convert
[ -x "$page_text" ] || { echo "SKIPPED: $page_text is missing (build the Linux tests first); this test did not run" >&2; exit 77; }

run_pid=""
at_exit 'stop_processes "$run_pid"; stop_virtual_display'
scenario=""

start_virtual_display "$work" 800 600 || fail "no X server of this test's own"
copy_game "$sample" "$work/game"

console=""
find_console() {  # the title of a window: waits for it to open, its id in $console
  console=""
  for _ in $(seq 300); do  # Wine's first start in a prefix takes a while
    console=$(xdotool search --onlyvisible --name "$1" 2> /dev/null | head -n 1) || true
    [ -n "$console" ] && break
    sleep 0.1
  done
  [ -n "$console" ] || fail "no window $1 opened"
}
wait_for() {  # file
  for _ in $(seq 300); do
    [ -f "$1" ] && return 0
    sleep 0.1
  done
  fail "no $1"
}
press_key() {  # window
  xdotool windowfocus "$1" 2> /dev/null || true
  xdotool key Return 2> /dev/null || true
}

ends_after_a_key() {  # program, the title of its window, expected status, arguments...
  local program=$1 title=$2 expected=$3
  shift 3
  rm -f "$work/status"
  (
    ended=0
    "${emulator[@]}" start /wait /unix "$program" "$@" < /dev/null > /dev/null 2>&1 || ended=$?
    echo "$ended" > "$work/status"
  ) &
  run_pid=$!
  find_console "$title"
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
# With no console and no redirection, the window program's texts show in a
# box, and --records, with nowhere to write, says so in one.
scenario="the window program's version, in a message box"
ends_after_a_key "$window_program" '^torvelin-vga$' 0 --version
scenario="the window program's --records with nowhere to write them"
ends_after_a_key "$window_program" '^torvelin-vga$' 2 -C "$(winepath -w "$work/game")" --records
[ ! -e "$work/game/torvelin.txt" ] || fail "a log was written"
# Started in FOLDER outside the game: the failure's screen, a key, its
# words (read back from the page saved into $work/words.txt), and the next
# key ends the program.
words_in() {  # folder, number of the run
  local shots="$work/shots-$2"
  cd "$1"
  rm -f "$work/status"
  (
    ended=0
    "${emulator[@]}" start /wait /d "$(winepath -w "$PWD")" /unix "$console_program" \
      --save-pages "$(winepath -w "$shots")" < /dev/null > /dev/null 2>&1 || ended=$?
    echo "$ended" > "$work/status"
  ) &
  run_pid=$!
  find_console 'torvelin\.exe'
  wait_for "$shots/page-1.png"
  "$page_text" "$shots/page-1.png" | grep -qx 'Hit any key to return to system' || fail "no key wait after the failure"
  # A key pressed before the key wait has begun is thrown away as typed
  # ahead, as a player's is: it is pressed again, seconds apart, until the
  # words show.
  words_saved() { [ -f "$shots/page-2.png" ]; }
  for _ in $(seq 6); do
    press_key "$console"
    waits_poll 5 words_saved && break
  done
  wait_for "$shots/page-2.png"
  "$page_text" "$shots/page-2.png" > "$work/words.txt" || fail "the words are no page of glyphs"
  folder=$(winepath -w "$PWD" | tr -d '\r')
  [ "$(sed -n 1p "$work/words.txt")" = "Path not found: $folder\tracks\atlanta" ] \
    || fail "the words begin $(sed -n 1p "$work/words.txt")"
  [ "$(sed -n 29p "$work/words.txt")" = "Press any key to end torvelin." ] \
    || fail "the words end $(sed -n 29p "$work/words.txt")"
  # The log this run made before it failed: the words say so.
  tr '\n' ' ' < "$work/words.txt" | grep -qF "This run created $folder\torvelin.txt before it failed." \
    || fail "the words do not tell of the log: $(cat "$work/words.txt")"
  sleep 1.5
  [ ! -e "$work/status" ] || fail "the program ended with $(cat "$work/status") without waiting for the words' key"
  import -window "$console" "$work/words-console-$2.png" 2> /dev/null || true
  press_key "$console"
  # That key ends the program: nothing more waits for another.
  for _ in $(seq 50); do
    [ -e "$work/status" ] && break
    sleep 0.1
  done
  [ -e "$work/status" ] || fail "the words' key did not end the program"
  [ "$(cat "$work/status")" -eq 0 ] || fail "exit status $(cat "$work/status"), not 0"
  [ ! -f "$shots/page-3.png" ] || fail "a page after the words"
  wait "$run_pid" 2> /dev/null || true
  run_pid=""
  cd "$work"
}
# The words' lines after "What to do".
what_to_do() { sed -n '/^What to do$/,$p' "$work/words.txt" | sed 1d; }

scenario="started outside the game: what to do"
mkdir "$work/elsewhere"
words_in "$work/elsewhere" 1
what_to_do | grep -qxF "$(winepath -w "$work/elsewhere")" || fail "the words do not name the folder: $(cat "$work/words.txt")"
tr '\n' ' ' < "$work/words.txt" | grep -qF 'or drop that folder on torvelin.exe.' \
  || fail "the words do not say what to do: $(cat "$work/words.txt")"

scenario="started in the game's tracks folder: the game's folder is the one above"
mkdir "$work/Games"
copy_game "$sample" "$work/Games/NASCAR"
words_in "$work/Games/NASCAR/tracks" 2
what_to_do | sed -n 1,4p > "$work/to-do.txt"
printf '%s\n' "The folder torvelin.exe ran in is the game's TRACKS folder itself:" \
  "$(winepath -w "$work/Games/NASCAR/tracks")" "The game's folder is the one above it:" \
  "$(winepath -w "$work/Games/NASCAR")" | cmp -s - "$work/to-do.txt" || fail "the words say $(cat "$work/to-do.txt")"

scenario="started in the folder above the game's: the one inside that holds tracks"
mkdir "$work/Games/notes"
words_in "$work/Games" 3
what_to_do | sed -n 3,4p > "$work/to-do.txt"
printf '%s\n' "The one folder inside it that holds TRACKS is the game's folder:" "$(winepath -w "$work/Games/NASCAR")" \
  | cmp -s - "$work/to-do.txt" || fail "the words say $(cat "$work/to-do.txt")"

echo "own console scenarios passed"
