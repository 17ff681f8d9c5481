#!/usr/bin/env bash
# Page images on a real full disk: a tmpfs with room for the first page
# only. The report and the log go on as without pages; the fault is told on
# standard error at the end, and the exit status says so.
set -euo pipefail
program=$(realpath "$1")
sample=$(realpath "$2")
# shellcheck source=../support/shell_test.sh
. "$(dirname "$0")/../support/shell_test.sh"
# A page takes two 4 KiB blocks; the disk has three.
. "$(dirname "$0")/small_disk.sh" 12k

copy_game "$sample" "$keep/game"
cd "$keep/game"
printf '\n\n\n' | "$program" > plain.txt || fail "exit code $? without pages"
rm torvelin.txt

status=0
printf '\n\n\n' | "$program" --save-pages "$disk" > saved.txt 2> saved.err || status=$?
[ "$status" -eq 1 ] || fail "exit code $status"
[ "$(wc -l < torvelin.txt)" -eq 63 ] || fail "log has $(wc -l < torvelin.txt) lines"
normalise() { sed -E 's/[0-9]{2}-[0-9]{2}-[0-9]{4} [0-9]{2}:[0-9]{2}:[0-9]{2}/DATE/' "$1"; }
cmp <(normalise plain.txt) <(normalise saved.txt) || fail "the screen text changed"
[ "$(wc -l < saved.err)" -eq 1 ] || fail "standard error: $(cat saved.err)"
grep -q "^torvelin: cannot save page image '$disk/page-2.png': the disk is full$" saved.err \
  || fail "message: $(cat saved.err)"
[ "$(ls "$disk")" = "page-1.png" ] || fail "left on the disk: $(ls "$disk" | tr '\n' ' ')"
