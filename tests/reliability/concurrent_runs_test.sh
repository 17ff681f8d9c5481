#!/usr/bin/env bash
# Eight runs at once in one game directory, five rounds: the log must then
# hold forty complete reports, every block whole, nothing lost or overwritten.
set -euo pipefail
program=$(realpath "$1")
sample=$(realpath "$2")
here=$(cd "$(dirname "$0")" && pwd)
runs=8
rounds=5
# shellcheck source=../support/shell_test.sh
. "$here/../support/shell_test.sh"

blocks() { LC_ALL=C awk -f "$here/log_blocks.awk" "$1" | LC_ALL=C sort; }

# One run alone gives the blocks each report must contribute.
copy_game "$sample" "$work/alone"
(cd "$work/alone" && printf '\n\n\n' | "$program" > /dev/null)
blocks "$work/alone/torvelin.txt" > "$work/one-report.txt"
[ "$(wc -l < "$work/one-report.txt")" -eq 53 ] || fail "a single report does not split into 53 blocks"
grep -q '^TORN:' "$work/one-report.txt" && fail "a single report has lines outside its blocks"

copy_game "$sample" "$work/game"
cd "$work/game"
# The runs of a round wait on a gate that opens for all of them at once.
gate=$work/gate
for round in $(seq "$rounds"); do
  exec 9> "$gate"
  flock -x 9
  pids=()
  for i in $(seq "$runs"); do
    flock -s "$gate" sh -c "printf '\n\n\n' | '$program' > '$work/out-$round-$i.txt'" &
    pids+=($!)
  done
  sleep 0.2
  flock -u 9
  exec 9>&-
  for pid in "${pids[@]}"; do wait "$pid" || fail "a run of round $round ended with $?"; done
done
for out in "$work"/out-*.txt; do
  grep -q 'Press <enter> to drop to the dull world of DOS\.\.\.$' "$out" || fail "a run did not complete: $(tail -n 2 "$out")"
done

total=$((runs * rounds))
[ "$(wc -l < torvelin.txt)" -eq $((63 * total)) ] || fail "log has $(wc -l < torvelin.txt) lines, not $((63 * total))"
blocks torvelin.txt > "$work/all.txt"
if grep -q '^TORN:' "$work/all.txt"; then
  fail "torn lines: $(grep '^TORN:' "$work/all.txt" | head -n 3)"
fi
# Each block of one report, exactly `total` times.
for _ in $(seq "$total"); do cat "$work/one-report.txt"; done | LC_ALL=C sort > "$work/expected.txt"
cmp -s "$work/expected.txt" "$work/all.txt" || fail "blocks lost, doubled or changed: $(diff "$work/expected.txt" "$work/all.txt" | head -n 5)"
echo "$total reports, $((53 * total)) blocks, all whole"

# A run that holds the lock and never lets go (stopped with Ctrl+Z, say):
# another run gives up after about 2 s with "Permission denied", and a
# signal that ends the run ends the wait at once.
cd "$work/alone"
rm -f torvelin.txt
touch torvelin.txt
(exec 8<> torvelin.txt && flock -x 8 && exec sleep 10) > /dev/null 2>&1 &
holder=$!
for _ in $(seq 50); do flock -n -x torvelin.txt true || break; sleep 0.02; done
started=$(date +%s%N)
"$program" < <(printf '\n\n\n') > held.txt  # it stops before it reads them: no pipe to break
waited=$((($(date +%s%N) - started) / 1000000))
grep -q '^Permission denied in line No line number in module TORVELIN' held.txt \
  || fail "a held lock: $(tail -n 1 held.txt)"
[ "$waited" -ge 1800 ] && [ "$waited" -lt 4000 ] || fail "a held lock was waited for $waited ms"
status=0
"$program" < /dev/null > signalled.txt &
run=$!
# The run waits for the lock once it has the log open.
log_open() { ls -l "/proc/$1/fd" 2> /dev/null | grep -q '/torvelin\.txt$'; }
wait_until 30 "the run to open the log" log_open "$run"
kill -TERM "$run"
started=$(date +%s%N)
wait "$run" || status=$?
waited=$((($(date +%s%N) - started) / 1000000))
[ "$status" -eq 143 ] || fail "SIGTERM during the lock wait: status $status"
[ "$waited" -lt 1000 ] || fail "SIGTERM during the lock wait took $waited ms"
kill "$holder" 2> /dev/null || true
wait "$holder" 2> /dev/null || true
echo "a held lock: Permission denied after about 2 s; SIGTERM ends the wait"
