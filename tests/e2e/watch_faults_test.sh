#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# A redirected --watch through the passing faults of an evening, each healing
# without a restart and without a change of the records to bring it: the
# pages' folder removed, made read-only and given back; a read-only log; a
# full disk (a small tmpfs, as root). Each fault is told once on standard
# error, with the path, and so is its end; the log ends with whole reports,
# the last one the records as they are, and the pages are the last change's.
# Then two watches of one folder and a plain run beside them: one report for
# each change, none inside another, and the second watch logging once the
# first has ended.
# Usage: watch_faults_test.sh PROGRAM SAMPLE-GAME
set -euo pipefail
program=$(realpath "$1")
sample=$(realpath "$2")
# shellcheck source=../support/shell_test.sh
. "$(dirname "$0")/../support/shell_test.sh"

scenario=""
watcher=""
disk=""
at_exit '[ -n "$disk" ] && umount "$disk" 2> /dev/null'
at_exit '[ -n "$watcher" ] && kill -9 "$watcher" 2> /dev/null'
on_failure 'echo "--- standard error:"; cat "$work/err" 2> /dev/null; echo "--- log:"; tail -5 "$game/torvelin.txt" 2> /dev/null'

export TORVELIN_WATCH_QUIET_MS=250

reports_in() { [ -f "$1" ] && grep -c "Best Player Lap Speeds as of" "$1" || echo 0; }
has_reports() { [ "$(reports_in "$game/torvelin.txt")" -ge "$1" ]; }
told() { grep -qF -- "$1" "$work/err"; }
times_told() { grep -cF -- "$1" "$work/err" || true; }

without_clock() { sed 's/[0-9][0-9]-[0-9][0-9]-[0-9]\{4\} [0-9][0-9]:[0-9][0-9]:[0-9][0-9]/MM-DD-YYYY HH:MM:SS/g'; }

# What a run on the game as it is now appends to an empty log.
run_now_appends() {
  rm -rf "$work/copy"
  mkdir -p "$work/copy"
  cp -r "$game/tracks" "$work/copy/"
  printf '\n\n\n' | "$program" -C "$work/copy" > /dev/null
  cat "$work/copy/torvelin.txt"
}

# The log's last report is whole and is the one a run appends now.
log_ends_with_the_records() {
  diff <(tail -n 63 "$game/torvelin.txt" | without_clock) <(run_now_appends | without_clock) > /dev/null
}

# Root writes wherever it likes: a fault of permissions is then made for the
# watch run as nobody, on a game nobody owns.
as_nobody=()
begin() {  # scenario, the game's folder
  scenario=$1
  game=$2
  rm -rf "$game" "$work/err" "$work/out"
  copy_game "$sample" "$game"
  if [ "$(id -u)" -eq 0 ]; then
    chmod 755 "$work"
    chown -R nobody "$game"
    as_nobody=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
  fi
}
start_watch() {
  (cd "$game" && exec "${as_nobody[@]}" "$program" --watch "$@" > "$work/out" 2> "$work/err") &
  watcher=$!
}
stop_watch() {
  kill -INT "$watcher"
  local status=0
  wait "$watcher" || status=$?
  watcher=""
  [ "$status" = 0 ] || fail "the watch ended with $status, not 0"
}

# The game writes a new best lap time at Atlanta.
lap=31000
new_record() {
  lap=$((lap + 1))
  local atlanta="$game/tracks/atlanta/records.txt"
  sed "s/^PLRTM [0-9]*/PLRTM $lap/" "$atlanta" > "$work/records" && cat "$work/records" > "$atlanta"
}

pages_are_the_last_changes() {
  local page
  for page in 1 2 3; do [ -s "$pages/page-$page.png" ] || return 1; done
  [ "$(cksum < "$pages/page-1.png")" != "$before" ]
}

# The pages' folder: each fault stops one change's pages, told once with the
# path; once it has passed, the pages are saved again, and that is told.
pages_fault() {  # scenario, what is told meanwhile, the fault, its end
  begin "$1" "$work/game"
  pages="$work/game/pages"
  start_watch --save-pages pages
  wait_until 10 "the first pages are saved" test -s "$pages/page-3.png"
  before=$(cksum < "$pages/page-1.png")
  eval "$3"
  new_record
  wait_until 10 "the fault is told" told "$2"
  eval "$4"
  wait_until 10 "the pages are saved again with no change" pages_are_the_last_changes
  wait_until 5 "the pages' return is told" told "pages saved in 'pages' again"
  [ "$(times_told "$2")" = 1 ] || fail "the fault was told $(times_told "$2") times, not once"
  has_reports 2 && log_ends_with_the_records || fail "the log does not end with the change's report"
  # The stream's line beside the pages says the change from what to what.
  wait_until 5 "last-change.txt tells the change" \
    grep -qE "^Best player lap speeds  Atlanta Motor Speedway  Player One  [0-9.]+ → [0-9.]+ mph \(\+[0-9.]+\)$" \
    "$pages/last-change.txt"
  [ "$(head -c 4 "$pages/last-change.png" | od -An -tx1 | tr -d ' ')" = 89504e47 ] ||
    fail "last-change.png is no PNG image"
  stop_watch
}

pages_fault "the pages' folder removed" "cannot save page image 'pages/page-1.png': no such directory" \
  'rm -rf "$pages"' ':'
pages_fault "the pages' folder made read-only" "cannot save page image 'pages/page-1.png': permission denied" \
  'chmod 555 "$pages"' 'chmod 755 "$pages"'

# A log that refuses the report: once it takes it again, the report is
# appended whole, with no change to bring it.
begin "a read-only log" "$work/game"
start_watch
wait_until 10 "the first report is appended" has_reports 1
chmod 444 "$game/torvelin.txt"
new_record
wait_until 10 "the refusal is told" told "torvelin.txt: Path/File access error"
has_reports 2 && fail "a read-only log took a report"
chmod 644 "$game/torvelin.txt"
wait_until 10 "the report is appended once the log takes it" has_reports 2
log_ends_with_the_records || fail "the log does not end with the change's report, whole"
wait_until 5 "the log's return is told" told "torvelin.txt is whole again"
[ "$(reports_in "$game/torvelin.txt")" = 2 ] || fail "the log has $(reports_in "$game/torvelin.txt") reports, not 2"
stop_watch

# A full disk cuts the report where the room ends; the cut stays, and the
# whole report follows once there is room.
if [ "$(id -u)" -ne 0 ]; then
  echo "skipped \"a full disk\": making a small disk (a tmpfs) needs root"
else
  disk="$work/disk"
  mkdir -p "$disk"
  mount -t tmpfs -o size=192k tmpfs "$disk" || { disk=""; fail "cannot mount a tmpfs as root"; }
  begin "a full disk" "$disk/game"
  start_watch
  wait_until 10 "the first report is appended" has_reports 1
  # Room is filled up to the last bytes, so the next report is cut.
  dd if=/dev/zero of="$disk/filler" bs=4k 2> /dev/null || true
  dd if=/dev/zero of="$disk/filler-end" bs=1 2> /dev/null || true
  new_record
  wait_until 10 "the full disk is told" told "torvelin.txt: Disk full"
  rm -f "$disk/filler" "$disk/filler-end"
  wait_until 10 "a whole report follows once there is room" log_ends_with_the_records
  wait_until 5 "the log's return is told" told "torvelin.txt is whole again"
  stop_watch
  umount "$disk"
  disk=""
fi

# Every report in the log whole, none inside another: 63 lines each, each
# beginning where a report begins.
reports_whole() {
  local lines first
  lines=$(wc -l < "$game/torvelin.txt")
  first=$(head -n 1 "$game/torvelin.txt")
  [ $((lines % 63)) = 0 ] &&
    [ "$(awk -v first="$first" 'NR % 63 == 1 && $0 != first' "$game/torvelin.txt" | wc -l)" = 0 ]
}

begin "two watches of one folder, and a plain run" "$work/game"
# A watch that only shows takes nothing from the one that logs.
(cd "$game" && exec "${as_nobody[@]}" "$program" --watch --no-log > "$work/out0" 2> "$work/err0") &
showing=$!
at_exit 'kill -9 "$showing" 2> /dev/null'
wait_for_reports "$work/out0" 1 67 10  # its first report's text: it watches
start_watch
first=$watcher
wait_until 10 "the first report is appended" has_reports 1
(cd "$game" && exec "${as_nobody[@]}" "$program" --watch > "$work/out2" 2> "$work/err2") &
second=$!
at_exit 'kill -9 "$second" 2> /dev/null'
wait_until 10 "the second watch says it only shows" grep -qF "another watch logs this folder: this one only shows" "$work/err2"
new_record
wait_until 10 "the change is logged" log_ends_with_the_records
printf '\n\n\n' | "${as_nobody[@]}" "$program" -C "$game" > /dev/null
new_record
wait_until 10 "the next change is logged" log_ends_with_the_records
[ "$(reports_in "$game/torvelin.txt")" = 4 ] || fail "the log has $(reports_in "$game/torvelin.txt") reports, not 4"
reports_whole || fail "a report in the log is cut or holds another's lines"
stop_watch
watcher=$second
wait_until 10 "the second watch takes the logging over" grep -qF "this watch logs now" "$work/err2"
new_record
wait_until 10 "the second watch logs the change" log_ends_with_the_records
[ "$(reports_in "$game/torvelin.txt")" = 5 ] || fail "the log has $(reports_in "$game/torvelin.txt") reports, not 5"
reports_whole || fail "a report in the log is cut or holds another's lines"
stop_watch
kill -INT "$showing"
wait "$showing" || fail "the watch that only showed ended with $?"
[ ! -s "$work/err0" ] || fail "the watch that only showed said: $(cat "$work/err0")"

echo "every passing fault healed, and one watch logged at a time"
