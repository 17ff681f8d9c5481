#!/usr/bin/env bash
# Page images on a real full disk: a tmpfs with room for the first page
# only. The report and the log go on as without pages; the fault is told on
# standard error at the end, and the exit status says so.
set -euo pipefail
program=$(realpath "$1")
sample=$(realpath "$2")
fail() { echo "FAIL: $*" >&2; exit 1; }

if [ "$(id -u)" -ne 0 ]; then
  echo "SKIPPED: mounting a tmpfs needs root; this test did not run" >&2
  exit 77
fi

disk=$(mktemp -d)
work=$(mktemp -d)
cleanup() { cd /; umount "$disk" 2>/dev/null || true; rmdir "$disk"; rm -rf "$work"; }
trap cleanup EXIT
# A page takes two 4 KiB blocks; the disk has three.
mount -t tmpfs -o size=12k,mode=0755 tmpfs "$disk" || fail "mount of a tmpfs refused (root, yet mount failed)"

cp -r "$sample" "$work/game"
cd "$work/game"
rm -f torvelin.txt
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
