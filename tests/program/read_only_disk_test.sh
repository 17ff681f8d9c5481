#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# A game on a disk that takes no writes, as a read-only mount gives it (a
# mount namespace of the test's own): the run's failure names the disk as a
# cause, and --save-pages and --chart into such a disk say the disk is
# read-only rather than blaming a file. Skipped (exit 77) where this user
# cannot make a mount namespace.
# Usage: read_only_disk_test.sh PROGRAM SAMPLE-GAME
set -euo pipefail
program=$(realpath "$1")
sample=$(realpath "$2")
# shellcheck source=../support/shell_test.sh
. "$(dirname "$0")/../support/shell_test.sh"
skip_without unshare mount
unshare -m --map-root-user true 2> /dev/null || unshare -m true 2> /dev/null \
  || { echo "SKIPPED: no mount namespace for this user; this test did not run" >&2; exit 77; }

copy_game "$sample" "$work/disk/game"
mkdir "$work/disk/out"
# A log, for --history to chart.
(cd "$work/disk/game" && printf '\n\n\n' | "$program" > /dev/null)
cp "$work/disk/game/torvelin.txt" "$work/log-before.txt"

# Everything below runs with the disk mounted read-only.
cat > "$work/read-only.sh" <<SCRIPT
set -u
mount --bind "$work/disk" "$work/disk" && mount -o remount,ro,bind "$work/disk" "$work/disk" || exit 77
cd "$work/disk/game"
printf '\\n\\n\\n' | "$program" > "$work/screen.txt" 2> "$work/run-errors.txt"
echo \$? > "$work/run-status"
"$program" --save-pages "$work/disk/out/pages" < /dev/null > /dev/null 2> "$work/pages-errors.txt"
echo \$? > "$work/pages-status"
"$program" --history --chart "$work/disk/out/charts" < /dev/null > /dev/null 2> "$work/chart-errors.txt"
echo \$? > "$work/chart-status"
SCRIPT
status=0
unshare -m --map-root-user bash "$work/read-only.sh" 2> /dev/null || unshare -m bash "$work/read-only.sh" || status=$?
[ "$status" -ne 77 ] || { echo "SKIPPED: no read-only mount here; this test did not run" >&2; exit 77; }

grep -qF 'Path/File access error in line No line number in module TORVELIN at address 0101:0202' "$work/screen.txt" \
  || fail "the run: $(tail -n 2 "$work/screen.txt")"
"$program" --explain 0101:0202 | tr '\n' ' ' | grep -qF 'the disk it is on is mounted read-only' \
  || fail "the log's failure does not name a read-only disk as its cause"
cmp -s "$work/log-before.txt" "$work/disk/game/torvelin.txt" || fail "the log changed"
for command in pages chart; do
  [ "$(cat "$work/$command-status")" = 1 ] || fail "--$command: exit status $(cat "$work/$command-status")"
  grep -qE "^torvelin: cannot save (pages|charts) in '$work/disk/out/(pages|charts)': the disk is read-only\$" \
    "$work/$command-errors.txt" || fail "--$command: standard error has $(cat "$work/$command-errors.txt")"
done
[ -z "$(ls -A "$work/disk/out")" ] || fail "made $(ls -A "$work/disk/out")"
echo "1 passed, 0 failed"
