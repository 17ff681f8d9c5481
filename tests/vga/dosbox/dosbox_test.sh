#!/usr/bin/env bash
# The page against DOSBox itself: the sample game's third page, as the
# program saves it, and a screen of all 256 codes are drawn by a DOS program
# through the BIOS in DOSBox (machine=vgaonly) on a virtual X server;
# DOSBox's screenshots, taken with its key Ctrl+F5, must equal the program's
# images pixel for pixel. Skipped (exit 77) where a tool is missing.
# Usage: dosbox_test.sh TORVELIN SAMPLE_GAME DOSBOX_SCREENS DRAW_SCREENS.asm
set -euo pipefail
program=$(realpath "$1")
sample=$(realpath "$2")
screens_tool=$(realpath "$3")
draw_source=$(realpath "$4")
# shellcheck source=../../support/shell_test.sh
. "$(dirname "$0")/../../support/shell_test.sh"
# shellcheck source=../../support/virtual_display.sh
. "$(dirname "$0")/../../support/virtual_display.sh"
skip_without dosbox nasm Xvfb xdotool

dosbox_pid=""
stop_session() {
  stop_processes "$dosbox_pid"
  dosbox_pid=""
  stop_virtual_display
}
at_exit stop_session
on_failure '[ ! -f "$work/dosbox.log" ] || sed "s/^/  dosbox: /" "$work/dosbox.log"'
started=$SECONDS

# The page as the program saves it: the third of a run on the sample game.
copy_game "$sample" "$work/game"
(cd "$work/game" && printf '\n\n\n' | "$program" --save-pages "$work/pages" > /dev/null) ||
  fail "the run on the sample game failed"
[ -f "$work/pages/page-3.png" ] || fail "the run saved no third page"

mkdir "$work/dos" "$work/capture"
"$screens_tool" prepare "$work/pages/page-3.png" "$work/dos" || fail "the screens cannot be prepared"
nasm -f bin -I "$work/dos/" -o "$work/dos/DRAW.COM" "$draw_source" || fail "nasm failed"

# The screen as the machine shows it: the VGA's own pixels, unscaled, no
# sound device, and nothing read from or written to the user's settings.
cat > "$work/dosbox.conf" << EOF
[sdl]
fullscreen=false
output=surface
[dosbox]
machine=vgaonly
captures=$work/capture
[render]
frameskip=0
aspect=false
scaler=none
[mixer]
nosound=true
[speaker]
pcspeaker=false
[sblaster]
sbtype=none
[midi]
mpu401=none
[autoexec]
mount c "$work/dos"
c:
DRAW.COM
exit
EOF

# A display of its own and DOSBox's window on it; a start that does not come
# to a window is tried again on a new server.
start_session() {  # attempt
  rm -f "$work"/dos/DRAWN*.TXT "$work"/capture/*
  start_virtual_display "$work" $((1024 + $1)) 768 || return 1
  dosbox -conf "$work/dosbox.conf" > "$work/dosbox.log" 2>&1 < /dev/null &
  dosbox_pid=$!
  window=$(timeout 15 xdotool search --sync --name '^DOSBox' | head -n 1)
  [ -n "$window" ] || { echo "no DOSBox window on $DISPLAY: $(tail -n 2 "$work/dosbox.log")" >&2; return 1; }
}
export SDL_AUDIODRIVER=dummy HOME="$work"
window=""
for attempt in 1 2 3; do
  start_session "$attempt" && break
  stop_session
  [ "$attempt" -lt 3 ] || fail "DOSBox did not start on a display of its own, 3 times"
done

wait_for() {  # file, what: waits up to 20 s while DOSBox runs
  for _ in $(seq 200); do
    [ -e "$1" ] && return 0
    kill -0 "$dosbox_pid" 2> /dev/null || fail "DOSBox ended before $2"
    sleep 0.1
  done
  fail "no $2 after 20 s"
}
written_whole() {  # png: waits up to 5 s for its closing chunk
  for _ in $(seq 50); do
    [ "$(tail -c 8 "$1" | od -An -tx1 | tr -d ' \n')" = 49454e44ae426082 ] && return 0
    sleep 0.1
  done
  return 1
}
shot() {  # n, the screen just drawn: DOSBox's screenshot of it
  local taken
  wait_for "$work/dos/DRAWN$1.TXT" "screen $1 was drawn"
  timeout 10 xdotool windowfocus --sync "$window" || fail "the DOSBox window takes no focus"
  timeout 10 xdotool key ctrl+F5
  for _ in $(seq 100); do
    taken=$(find "$work/capture" -name '*.png' | wc -l)
    [ "$taken" -ge "$1" ] && break
    sleep 0.1
  done
  [ "$taken" -ge "$1" ] || fail "DOSBox saved no screenshot of screen $1"
  written_whole "$(find "$work/capture" -name '*.png' | sort | tail -n 1)" ||
    fail "DOSBox did not finish the screenshot of screen $1"
  timeout 10 xdotool key Return
}

shot 1
shot 2
for _ in $(seq 100); do
  kill -0 "$dosbox_pid" 2> /dev/null || break
  sleep 0.1
done
kill -0 "$dosbox_pid" 2> /dev/null && fail "DOSBox did not end after the last screen"
wait "$dosbox_pid" || fail "DOSBox failed"
dosbox_pid=""

mapfile -t shots < <(find "$work/capture" -name '*.png' | sort)
[ ${#shots[@]} -eq 2 ] || fail "${#shots[@]} screenshots, not 2"
"$screens_tool" compare "${shots[0]}" "$work/pages/page-3.png" || fail "DOSBox does not show the third page alike"
"$screens_tool" compare "${shots[1]}" "$work/dos/codes.png" || fail "DOSBox does not show the 256 codes alike"
echo "DOSBox shows the page and all 256 codes as the program draws them ($((SECONDS - started)) s)"
