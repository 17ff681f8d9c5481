#!/usr/bin/env bash
# --watch as a player and a stand-in game use it, redirected and, on Linux,
# on a terminal: the game writes its record files in pieces with pauses, and
# the watch appends one report for each whole state, each the one a run at
# that moment appends (its clock aside); the same bytes written again
# append nothing; a record file made unreadable is told, once, and the watch
# goes on; idle, it takes no measurable CPU over 10 s (from /proc); its
# memory stays as it was after twelve more changes; the saved pages are
# replaced, never missing. The tests set the quiet time the watch waits out
# after a change to half a second, and the stand-in game's pauses are a
# fifth of it. On a terminal: the first page without its prompt,
# the keys, the changed row marked, and every way out leaving the terminal
# as it was. With an emulator (Wine) the Windows program is the one watched.
# Usage: watch_test.sh PROGRAM SAMPLE-GAME [EMULATOR]
set -euo pipefail
program=$(realpath "$1")
sample=$(realpath "$2")
emulator=${3:-}
# shellcheck source=../support/shell_test.sh
. "$(dirname "$0")/../support/shell_test.sh"

scenario=""
watcher=""
at_exit '[ -n "$watcher" ] && kill -9 "$watcher" 2> /dev/null'
on_failure 'echo "--- standard error:"; cat "$work/err" 2> /dev/null; echo "--- log:"; tail -5 "$work/game/torvelin.txt" 2> /dev/null'

# The program, as it runs here: under the emulator where there is one.
run_program() {
  if [ -n "$emulator" ]; then "$emulator" "$program" "$@"; else "$program" "$@"; fi
}

export TORVELIN_WATCH_QUIET_MS=500

reports_in() { [ -f "$1" ] && grep -c "Best Player Lap Speeds as of" "$1" || echo 0; }

# Each of the sample's reports has 63 lines in the log, 67 in the text on
# standard output.
log_lines=63
text_lines=67
# Waits until the log holds `count` whole reports.
wait_for_logged() { wait_for_reports "$work/game/torvelin.txt" "$1" "$log_lines"; }
# Waits until standard output holds `count` reports' whole text.
wait_for_text() { wait_for_reports "$work/out" "$1" "$text_lines"; }

# The game writes a record file again from the start: its first bytes, a
# pause, more, a pause, then all of them.
write_in_pieces() {  # file content
  printf '%s' "${2:0:40}" > "$1"
  sleep 0.1
  printf '%s' "${2:0:120}" > "$1"
  sleep 0.1
  printf '%s' "$2" > "$1"
}

# A while for the watch to have read what it was given, where what it does
# then leaves nothing to wait for: what it should not do is checked again
# once a later change is seen whole.
let_it_read() { sleep 1.5; }  # three quiet times

# The record file `file` with its player's best lap time set to `time`.
with_lap_time() {  # file time
  sed "s/^PLRTM [0-9]*/PLRTM $2/" "$1"
}

without_clock() { sed 's/[0-9][0-9]-[0-9][0-9]-[0-9]\{4\} [0-9][0-9]:[0-9][0-9]:[0-9][0-9]/MM-DD-YYYY HH:MM:SS/g'; }

# Report `number` of the log at `path`.
report_of() { sed -n "$((log_lines * ($2 - 1) + 1)),$((log_lines * $2))p" "$1"; }

# What a run on the game as it is now appends to an empty log.
run_now_appends() {
  rm -rf "$work/copy"
  mkdir -p "$work/copy"
  cp -r "$work/game/tracks" "$work/copy/"
  printf '\n\n\n' | run_program -C "$work/copy" > /dev/null
  cat "$work/copy/torvelin.txt"
}

begin() {
  scenario=$1
  rm -rf "$work/game" "$work/out" "$work/err" "$work/pages"
  copy_game "$sample" "$work/game"
}

# The watch, redirected, in the game's folder, with these arguments;
# `watcher` is its process. `as_nobody` runs it as nobody.
start_watch() {
  local before=()
  [ -n "$emulator" ] && before=("$emulator")
  [ "${as_nobody:-}" = yes ] && before=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
  (cd "$work/game" && exec "${before[@]}" "$program" --watch "$@" > "$work/out" 2> "$work/err") &
  watcher=$!
}

# The process that does the watch's work: under Wine, the Windows process
# Wine runs for it.
worker() {
  if [ -n "$emulator" ]; then pgrep -n -f "^$program --watch" || echo "$watcher"; else echo "$watcher"; fi
}

cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
anonymous_kib() { awk '/^RssAnon:/ { print $2 }' "/proc/$1/status"; }

stop_watch() {  # the status expected
  kill -INT "$watcher"
  local status=0
  wait "$watcher" || status=$?
  watcher=""
  [ "$status" = "$1" ] || fail "the watch ended with $status, expected $1"
}

begin "a stand-in game writing in pieces"
start_watch
wait_for_logged 1  # the log had no report of these records
atlanta="$work/game/tracks/atlanta/records.txt"
bristol="$work/game/tracks/bristol/records.txt"
# The log's report `number` is the one a run on the game as it is appends.
expect_logged_as_run() {  # number
  diff <(report_of "$work/game/torvelin.txt" "$1" | without_clock) <(run_now_appends | without_clock) > /dev/null ||
    fail "report $1 is not the one a run appends"
}
write_in_pieces "$atlanta" "$(with_lap_time "$atlanta" 31000)"
wait_for_logged 2
expect_logged_as_run 2
write_in_pieces "$bristol" "$(with_lap_time "$bristol" 15000)"
wait_for_logged 3
expect_logged_as_run 3
wait_for_text 3
[ "$(reports_in "$work/out")" = 3 ] || fail "standard output has $(reports_in "$work/out") reports' text, not 3"
grep -q "Press <enter>" "$work/out" && fail "the text has the prompts"

scenario="the same bytes written again"
cp "$atlanta" "$work/same"
cp "$work/same" "$atlanta"
touch "$bristol"
let_it_read
write_in_pieces "$bristol" "$(with_lap_time "$bristol" 15500)"
wait_for_logged 4
[ "$(reports_in "$work/game/torvelin.txt")" = 4 ] || fail "a rewrite that changed nothing appended a report"
expect_logged_as_run 4

scenario="idle"
pid=$(worker)
before=$(cpu_ticks "$pid")
sleep 10
used=$(($(cpu_ticks "$pid") - before))
[ "$used" -le 1 ] || fail "idle for 10 s, the watch used $used clock ticks of CPU"
echo "idle for 10 s: $used clock ticks of CPU ($(getconf CLK_TCK) a second)"

scenario="memory over twelve changes"
memory_before=$(anonymous_kib "$pid")
for round in $(seq 1 12); do
  write_in_pieces "$atlanta" "$(with_lap_time "$atlanta" $((30000 + round)))"
  wait_for_logged $((4 + round))
done
memory_after=$(anonymous_kib "$pid")
# The address sanitizer keeps freed memory in quarantine, so there the
# figure grows whatever the program does; the check is the other builds'.
if [ -z "${TORVELIN_SANITIZED:-}" ]; then
  [ $((memory_after - memory_before)) -le 64 ] ||
    fail "the watch's memory grew from $memory_before KiB to $memory_after KiB over twelve changes"
fi
echo "anonymous memory before twelve changes and after: $memory_before KiB, $memory_after KiB"
stop_watch 0

# A file the watch may not read. Root reads every file: the watch then runs
# as nobody, on a game nobody owns. Wine as root has no one else to be: its
# record file goes away instead, which the status line tells alike.
begin "a record file made unreadable"
dover="$work/game/tracks/dover/records.txt"
if [ "$(id -u)" -ne 0 ]; then
  start_watch --no-log
  hide() { chmod 000 "$dover"; }
  show() { chmod 644 "$dover"; }
  told="tracks/dover/records.txt: Path/File access error; see torvelin --explain 0201:0103"
elif [ -z "$emulator" ]; then
  chmod 755 "$work" && chown -R nobody "$work/game"
  as_nobody=yes start_watch --no-log
  hide() { chmod 000 "$dover"; }
  show() { chmod 644 "$dover"; }
  told="tracks/dover/records.txt: Path/File access error; see torvelin --explain 0201:0103"
else
  start_watch --no-log
  hide() { mv "$dover" "$work/dover"; }
  show() { mv "$work/dover" "$dover"; }
  # Told as a run tells it, the path as Windows spells it.
  told='tracks\dover\records.txt: File not found; see torvelin --explain 0201:0103'
fi
told_it() { grep -qF "$told" "$work/err"; }
wait_for_text 1
hide
wait_until 30 "standard error to tell: $told" told_it
show
let_it_read
write_in_pieces "$dover" "$(with_lap_time "$dover" 30000)"
wait_for_text 2
[ "$(reports_in "$work/out")" = 2 ] || fail "a read that changed nothing wrote the report again"
text_of() { sed -n "$((text_lines * ($1 - 1) + 1)),$((text_lines * $1))p" "$work/out" | without_clock; }
[ "$(text_of 2)" != "$(text_of 1)" ] || fail "the watch did not go on after the failure: its second text is its first"
[ "$(grep -c . "$work/err")" = 1 ] || fail "the failure was told more than once, or more was told"
[ ! -e "$work/game/torvelin.txt" ] || fail "--no-log appended to the log"
stop_watch 0

begin "the saved pages"
start_watch --save-pages "$work/pages"
# Each page, saved, is a file of its own: its inode tells one saving from
# the next.
pages_identity() { stat -c %i "$work/pages/page-1.png" "$work/pages/page-2.png" "$work/pages/page-3.png" 2> /dev/null | tr '\n' ' '; }
pages_saved() { [ -f "$work/pages/page-3.png" ]; }
wait_until 30 "the three pages saved" pages_saved
first=$(cksum < "$work/pages/page-1.png")
saved_first=$(pages_identity)
# Every page stays whole in its place while the pages are saved again.
pages_whole_and_saved_again() {
  local page now
  for page in 1 2 3; do [ -s "$work/pages/page-$page.png" ] || fail "page-$page.png was missing"; done
  now=$(pages_identity)
  for page in 1 2 3; do
    [ "$(echo "$now" | cut -d' ' -f"$page")" != "$(echo "$saved_first" | cut -d' ' -f"$page")" ] || return 1
  done
}
write_in_pieces "$atlanta" "$(with_lap_time "$atlanta" 31500)"
wait_until 30 "the three pages saved again" pages_whole_and_saved_again
[ "$(cksum < "$work/pages/page-1.png")" != "$first" ] || fail "page-1.png was saved again unchanged"
# The three pages and the last change's text and image, written after them,
# and nothing half-made.
holds_pages_and_last_change() {
  [ "$(LC_ALL=C ls -A "$work/pages" | tr '\n' ' ')" = "last-change.png last-change.txt page-1.png page-2.png page-3.png " ]
}
wait_until 10 "the pages' folder holds the three pages and the last change alone" holds_pages_and_last_change
stop_watch 0

[ -n "$emulator" ] && { echo "the watch follows the game"; exit 0; }

# On a terminal: an 80 x 30 tmux pane.
skip_without tmux
socket="$work/tmux.socket"
T() { tmux -S "$socket" "$@"; }
at_exit 'T kill-server 2> /dev/null'
on_failure 'echo "--- screen:"; T capture-pane -p -t watch 2> /dev/null'
cat > "$work/tmux.conf" <<'CONF'
set -g status off
set -g default-terminal screen
set -g history-limit 0
CONF
screen() { T capture-pane -p -t watch; }
screen_shows() { screen | grep -q -- "$1"; }
wait_for() { wait_until 15 "the screen to show $1" screen_shows "$1"; }
on_terminal() {  # then the way out, and the status expected
  begin "on a terminal: $1"
  rm -f "$work/rc" "$work/before" "$work/after"
  T kill-session -t watch 2> /dev/null || true
  T -f "$work/tmux.conf" new-session -d -x 80 -y 30 -s watch \
    "cd '$work/game' && stty -g > '$work/before'; '$program' --watch; echo \$? > '$work/rc'; stty -g > '$work/after'; sleep 60"
  wait_for "^Best Player Lap Speeds as of"
}
ended() { [ -s "$work/rc" ] && [ -s "$work/after" ]; }
expect_clean_end() {
  waits_poll 10 ended || true
  [ "$(cat "$work/rc" 2> /dev/null)" = "$1" ] || fail "exit status $(cat "$work/rc" 2> /dev/null), expected $1"
  cmp -s "$work/before" "$work/after" || fail "the terminal's settings changed"
  [ "$(T display-message -p -t watch '#{alternate_on}')" = 0 ] || fail "the alternate screen is still on"
}

on_terminal "the pages, the keys and a change" 
screen | grep -q "Press <enter>" && fail "the first page has its prompt"
[ "$(screen | sed -n 20p)" = "$(printf -- '-%.0s' $(seq 66))" ] || fail "the first page does not end with its dash line"
T send-keys -t watch Right
wait_for "^Best Opponent Lap Speeds"
T send-keys -t watch PageDown
wait_for "^Track Records"
T send-keys -t watch Left
wait_for "^Best Opponent Lap Speeds"
T send-keys -t watch Space Space
wait_for "^Best Player Lap Speeds"
bristol="$work/game/tracks/bristol/records.txt"
write_in_pieces "$bristol" "$(sed 's/^OPPNM .*/OPPNM Carla_Quickly\r/' "$bristol")"
wait_for "^Carla Quickly  "
marked=$(T capture-pane -e -p -t watch | grep "Carla Quickly")
plain=$(T capture-pane -e -p -t watch | grep "Mark Shepard")
[ "${marked%%Carla*}" != "${plain%%Mark*}" ] || fail "the changed row is not marked in a colour of its own"
T send-keys -t watch q
expect_clean_end 0

on_terminal "Esc"
T send-keys -t watch Escape
expect_clean_end 0

on_terminal "Ctrl+C"
T send-keys -t watch C-c
expect_clean_end 0

on_terminal "SIGTERM"
pkill -TERM -f "^$program --watch\$"
expect_clean_end 143

echo "the watch follows the game"
