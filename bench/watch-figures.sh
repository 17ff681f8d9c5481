#!/usr/bin/env bash
# The figures of --watch: the delay from the game's last write to the
# report shown, and the CPU the watch takes while nothing changes.
# A stand-in game writes a record file in three pieces a fifth of a second
# apart, ROUNDS times; the delay is from the end of its last write to the
# report's text on the watch's standard output (redirected), and, with
# --terminal, to the changed row on an 80 x 30 tmux pane, read back every
# 5 ms. Idle, the watch's own CPU time and wake-ups (voluntary context
# switches) over IDLE seconds come from /proc; under Wine the wineserver's
# CPU time too, which the Windows program's waits cost.
# Usage: bench/watch-figures.sh [--terminal] PROGRAM SAMPLE-GAME [EMULATOR]
#   ROUNDS (default 10) and IDLE (default 60) in the environment.
set -euo pipefail
terminal=no
if [ "${1:-}" = --terminal ]; then terminal=yes; shift; fi
program=$(realpath "$1")
sample=$(realpath "$2")
emulator=${3:-}
rounds=${ROUNDS:-10}
idle=${IDLE:-60}
work=$(mktemp -d)
watcher=""
finish() {
  [ -n "$watcher" ] && kill "$watcher" 2> /dev/null
  [ "$terminal" = yes ] && tmux -S "$work/tmux.socket" kill-server 2> /dev/null
  [ "${started_server:-no}" = yes ] && wineserver -k
  rm -rf "$work"
}
trap finish EXIT

for records in "$sample"/tracks/*/records.txt; do
  track=$(basename "$(dirname "$records")")
  mkdir -p "$work/game/tracks/$track"
  cp "$records" "$work/game/tracks/$track/records.txt"
done
record="$work/game/tracks/atlanta/records.txt"
now_ms() { echo $(($(date +%s%N) / 1000000)); }

ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
hertz=$(getconf CLK_TCK)
percent() { awk -v u="$1" -v h="$hertz" -v s="$idle" 'BEGIN { printf "%.3f", 100 * u / h / s }'; }
# Wine's own services keep the wineserver busy now and then: its time
# without the watch, to set against its time with it.
# A persistent server, so that the one measured alone is the one the watch
# then uses; one the script started is stopped at the end.
started_server=no
if [ -n "$emulator" ] && wineserver -p < /dev/null > /dev/null 2>&1; then started_server=yes; fi
server=$([ -n "$emulator" ] && pgrep -n wineserver || true)
if [ -n "$server" ]; then
  server_before=$(ticks "$server")
  sleep "$idle"
  server_alone=$(($(ticks "$server") - server_before))
fi

if [ "$terminal" = yes ]; then
  cat > "$work/tmux.conf" <<'CONF'
set -g status off
set -g default-terminal screen
CONF
  tmux -S "$work/tmux.socket" -f "$work/tmux.conf" new-session -d -x 80 -y 30 -s watch \
    "cd '$work/game' && exec '$program' --watch --no-log"
  # The player's Atlanta row, on the page the change turns to.
  atlanta_row() { tmux -S "$work/tmux.socket" capture-pane -p -t watch | grep -m1 "Atlanta Motor Speedway"; }
  shown() { [ "$(atlanta_row)" != "$1" ]; }
  sleep 2
  watcher=$(pgrep -n -f "^$program --watch")
else
  (cd "$work/game" && exec ${emulator:+"$emulator"} "$program" --watch --no-log > "$work/out" 2> /dev/null) &
  watcher=$!
  # The reports written so far stand for the row: each change writes one.
  atlanta_row() { grep -c "Best Player" "$work/out" 2> /dev/null || true; }
  shown() { [ "$(atlanta_row)" -gt "$1" ]; }
  sleep 3
fi
[ -n "$emulator" ] && worker=$(pgrep -n -f "^$program --watch") || worker=$watcher

delays=()
for round in $(seq 1 "$rounds"); do
  # A lap time the screen has not shown yet: the player's Atlanta row.
  content=$(sed "s/^PLRTM [0-9]*/PLRTM $((30000 + round * 7))/" "$record")
  before=$(atlanta_row)
  printf '%s' "${content:0:40}" > "$record"
  sleep 0.2
  printf '%s' "${content:0:120}" > "$record"
  sleep 0.2
  printf '%s' "$content" > "$record"
  written=$(now_ms)
  until shown "$before"; do
    sleep 0.005
    [ $(($(now_ms) - written)) -lt 10000 ] || { echo "round $round: not shown within 10 s" >&2; exit 1; }
  done
  delays+=($(($(now_ms) - written)))
  sleep 1
done
sorted=$(printf '%s\n' "${delays[@]}" | sort -n)
echo "delay from the last write to the report shown, ms, $rounds rounds: min $(head -1 <<< "$sorted")," \
     "median $(sed -n "$(((rounds + 1) / 2))p" <<< "$sorted"), max $(tail -1 <<< "$sorted")"

wakeups() { awk '/^voluntary_ctxt_switches:/ { print $2 }' "/proc/$1/status"; }
before=$(ticks "$worker")
woken=$(wakeups "$worker")
[ -n "$server" ] && server_before=$(ticks "$server")
sleep "$idle"
used=$(($(ticks "$worker") - before))
echo "idle for $idle s: $used clock ticks of CPU ($(percent "$used") %)," \
     "$(( ($(wakeups "$worker") - woken) / idle )) wake-ups a second"
if [ -n "$server" ]; then
  served=$(($(ticks "$server") - server_before))
  echo "the wineserver meanwhile: $served clock ticks ($(percent "$served") %); without the watch: $server_alone" \
       "($(percent "$server_alone") %)"
fi
