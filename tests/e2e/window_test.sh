#!/usr/bin/env bash
# torvelin-vga under a virtual X server: keys sent with xdotool, the window
# read back with a screenshot and compared with the page images the run saves,
# at the page's whole-number scale. The Windows program runs under Wine, given
# as the emulator; the tools are the build machine's own.
# Skipped (exit 77) where the X server or the tools are missing.
# Usage: window_test.sh PROGRAM SAMPLE-GAME SHOT-MATCHES CLOSE-WINDOW PAGE-TEXT [EMULATOR...]
set -euo pipefail
program=$(realpath "$1")
sample=$(realpath "$2")
matches=$(realpath "$3")
close_window=$(realpath "$4")
page_text=$(realpath "$5")
shift 5
emulator=("$@")
# shellcheck source=../support/shell_test.sh
. "$(dirname "$0")/../support/shell_test.sh"
# shellcheck source=../support/virtual_display.sh
. "$(dirname "$0")/../support/virtual_display.sh"
for tool in "$matches" "$close_window" "$page_text"; do
  [ -x "$tool" ] || { echo "SKIPPED: $tool is missing (build the Linux tests first); this test did not run" >&2; exit 77; }
done
skip_without Xvfb xdotool import compare

run_pid=""
at_exit 'stop_processes "$run_pid"; stop_virtual_display'
scenario=""

# A display of its own, with room for the window at twice the page's size.
start_virtual_display "$work" 1600 1200 || fail "no X server of this test's own"
export SDL_AUDIODRIVER=dummy
# Under the sanitizers: the system's display libraries (D-Bus, the X and GL
# drivers, some unloaded by the end) keep allocations to the end of the
# process. The window's own code is leak-checked under SDL's dummy driver by
# the window tests.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"

copy_game "$sample" "$work/game"
cd "$work/game"

wait_for() {  # file: waits until the run has saved it (a first start of Wine
  # on a loaded machine takes seconds)
  for _ in $(seq 600); do
    [ -f "$1" ] && return 0
    sleep 0.05
  done
  fail "no $1"
}
window=""
window_shows() {  # page [--cursor]: the window as it is now shows the page
  import -window "$window" "$work/shot.png" 2> /dev/null && "$matches" "$work/shot.png" "$1" ${2:-} > "$work/mismatch.txt" 2>&1
}
shot_matches() {  # page [--cursor]: the window comes to show the page
  waits_poll 20 window_shows "$@" || fail "the window does not show $1: $(cat "$work/mismatch.txt")"
}
start() {
  rm -rf shots  # a page of an earlier run must not pass for this one's
  "${emulator[@]}" "$program" --save-pages shots > out.txt 2> err.txt &
  run_pid=$!
  wait_for shots/page-1.png
  window=$(timeout 30 xdotool search --sync --onlyvisible --name '^Torvelin$' | head -n 1 || true)
  [ -n "$window" ] || fail "no window shown: $(cat out.txt err.txt)"
  xdotool windowfocus --sync "$window"
}
# A key pressed before the program's key wait has begun is thrown away as
# typed ahead, as a player's is: it is pressed again, seconds apart, until
# the program has answered it.
press_until() {  # key, the answer's condition...
  local key=$1 _
  shift
  for _ in $(seq 6); do
    xdotool key "$key"
    waits_poll 5 "$@" && return 0
  done
  fail "$key was not answered"
}
run_ended() { ! kill -0 "$run_pid" 2> /dev/null; }
saved() { [ -f "$1" ]; }
finish() {  # expected exit status
  local status=0
  wait "$run_pid" || status=$?
  run_pid=""
  [ "$status" -eq "$1" ] || fail "exit status $status: $(cat err.txt)"
}

scenario="pages, the pause key, Ctrl+Break at a prompt"
start
shot_matches shots/page-1.png --cursor
# The desktop has room for twice the page: the window shows it so.
[ "$(identify -format %wx%h "$work/shot.png")" = 1280x960 ] \
  || fail "the window is $(identify -format %wx%h "$work/shot.png"), not twice the page"
xdotool key Return
wait_for shots/page-2.png
shot_matches shots/page-2.png --cursor
# Paused at the prompt, the comma is the key that ends the pause and is
# discarded: Enter then answers with an empty, acceptable entry. Had the
# comma been typed, the prompt would be asked again and the next page would
# be the second one once more.
xdotool key Pause comma Return
wait_for shots/page-3.png
[ "$(compare -metric AE 'shots/page-2.png[640x16+0+16]' 'shots/page-3.png[640x16+0+16]' null: 2>&1 || true)" != 0 ] \
  || fail "the pause key did not take the comma: the second page was asked again"
xdotool key ctrl+Pause
wait_for shots/page-4.png
shot_matches shots/page-4.png
press_until Return run_ended
finish 0
[ "$(wc -l < torvelin.txt)" -eq 63 ] || fail "log has $(wc -l < torvelin.txt) lines"
[ ! -f shots/page-5.png ] || fail "a fifth page"

if [ ${#emulator[@]} -eq 0 ]; then
scenario="the interrupt signal is Ctrl+Break, in the display driver the user named"
export SDL_VIDEODRIVER=x11
start
unset SDL_VIDEODRIVER
kill -INT "$run_pid"
wait_for shots/page-2.png
shot_matches shots/page-2.png
press_until space run_ended
finish 0
# Broken at the first prompt: the first section's 19 lines behind the report.
[ "$(wc -l < torvelin.txt)" -eq 82 ] || fail "log has $(wc -l < torvelin.txt) lines"
fi

if [ ${#emulator[@]} -eq 0 ]; then
scenario="no display a player could see: one line, exit 1, nothing shown, logged or made"
free=$((${DISPLAY#:} + 1))
while [ -e "/tmp/.X11-unix/X$free" ] || [ -e "/tmp/.X$free-lock" ]; do free=$((free + 1)); done
refused_here() {  # the reason the line gives, what env changes...
  local reason=$1 status=0
  shift
  cp torvelin.txt log-before.txt
  env -u WAYLAND_DISPLAY "$@" timeout 20 "$program" --save-pages refused-shots < /dev/null > out.txt 2> err.txt \
    || status=$?
  [ "$status" -eq 1 ] || fail "$*: exit status $status"
  [ "$(cat err.txt)" = "torvelin-vga: no display to open a window on ($reason); run torvelin in a terminal instead" ] \
    || fail "$*: standard error: $(cat err.txt)"
  [ ! -s out.txt ] && [ ! -e refused-shots ] || fail "$*: something was shown or made"
  cmp -s log-before.txt torvelin.txt || fail "$*: the log changed"
}
refused_here "DISPLAY is not set" -u DISPLAY
refused_here "no display answers at DISPLAY=:$free" DISPLAY=":$free"
refused_here "SDL_VIDEODRIVER=dummy shows no window" SDL_VIDEODRIVER=dummy
refused_here "SDL_VIDEODRIVER=offscreen shows no window" SDL_VIDEODRIVER=offscreen
fi

scenario="closing the window ends the run as the system's request to end does"
lines_before=$(wc -l < torvelin.txt)
start
"$close_window" "$window" || fail "the close was not sent"
# SIGTERM's status on Linux; on Windows a program the console stopped
# ends with STATUS_CONTROL_C_EXIT, whose low byte Wine passes on.
if [ ${#emulator[@]} -eq 0 ]; then finish 143; else finish $((0xC000013A & 0xFF)); fi
# Closed at the first prompt: the first section's 19 lines, each whole.
[ "$(wc -l < torvelin.txt)" -eq $((lines_before + 19)) ] || fail "log has $(wc -l < torvelin.txt) lines"
[ "$(tail -c 2 torvelin.txt | od -An -tx1 | tr -d ' ')" = "0d0a" ] || fail "the log ends half-written"

scenario="started outside the game: the failure's screen, then its words, then a key ends the run"
mkdir "$work/elsewhere"
cd "$work/elsewhere"
start
shot_matches shots/page-1.png
"$page_text" shots/page-1.png | grep -qx 'Hit any key to return to system' || fail "no key wait after the failure"
press_until space saved shots/page-2.png
shot_matches shots/page-2.png
"$page_text" shots/page-2.png > words.txt || fail "the words are no page of glyphs"
# The folder as the program's system names it.
if [ ${#emulator[@]} -eq 0 ]; then folder=$(pwd -P); else folder=$(winepath -w "$PWD" | tr -d '\r'); fi
separator=/
[ ${#emulator[@]} -eq 0 ] || separator='\'
[ "$(sed -n 1p words.txt)" = "Path not found: $folder${separator}tracks${separator}atlanta" ] \
  || fail "the words begin $(sed -n 1p words.txt)"
grep -qx 'What it means and what to check' words.txt || fail "the words say nothing of what to check"
grep -A2 -x 'What to do' words.txt | grep -qxF "$folder" || fail "the words do not name the folder: $(cat words.txt)"
[ "$(sed -n 28,29p words.txt)" = "torvelin-vga --explain 0201:0102 tells this again.
Press any key to end torvelin-vga." ] || fail "the words end $(sed -n 28,29p words.txt)"
kill -0 "$run_pid" 2> /dev/null || fail "the run ended before the words' key"
press_until space run_ended
finish 0
[ ! -f shots/page-3.png ] || fail "a page after the words"
[ ! -s err.txt ] || fail "standard error, redirected, has: $(cat err.txt)"
cd "$work/game"

scenario="the history's charts as pages, Enter turning them"
rm -rf charts
"${emulator[@]}" "$program" --history --chart charts > out.txt 2> err.txt &
run_pid=$!
wait_for charts/track-record.png
window=$(timeout 30 xdotool search --sync --onlyvisible --name '^Torvelin$' | head -n 1 || true)
[ -n "$window" ] || fail "no window shown"
xdotool windowfocus --sync "$window"
shot_matches charts/player-best.png
press_until Return window_shows charts/opponent-best.png
press_until Return window_shows charts/track-record.png
press_until Return run_ended
finish 0
[ ! -s out.txt ] || fail "standard output has $(head -c 200 out.txt)"

echo "window scenarios passed"
