#!/usr/bin/env bash
# A real full disk: a small tmpfs filled to the brim under the game
# directory. The run must stop with "Disk full" and leave the earlier
# report untouched.
set -euo pipefail
program=$(realpath "$1")
sample=$(realpath "$2")
# shellcheck source=../support/shell_test.sh
. "$(dirname "$0")/../support/shell_test.sh"

# A file size limit (ulimit -f) is a full disk too: the write that passes it
# fails, and the run stops with "Disk full" instead of dying by SIGXFSZ.
limited=$work/limited
copy_game "$sample" "$limited/game"
status=0
# The limit (in KiB) binds the program alone, not what keeps its output.
(cd "$limited/game" && printf '\n\n\n' | (ulimit -f 2 && exec "$program") | cat > ../out.txt) || status=$?
[ "$status" -eq 0 ] || fail "a file size limit ended the run with status $status"
grep -q '^Disk full in line [0-9]* of module TORVELIN' "$limited/out.txt" \
  || fail "no Disk full line under a file size limit: $(tail -n 2 "$limited/out.txt")"
[ "$(stat -c %s "$limited/game/torvelin.txt")" -eq 2048 ] || fail "the log did not fill up to the limit"
rm -rf "$limited"

. "$(dirname "$0")/small_disk.sh" 256k

copy_game "$sample" "$disk/game"
cd "$disk/game"
printf '\n\n\n' | "$program" > "$keep/first-out.txt" || fail "exit code $?"
[ "$(wc -l < torvelin.txt)" -eq 63 ] || fail "first run did not complete"
cp torvelin.txt "$keep/first-log.txt"
first_size=$(stat -c %s torvelin.txt)

# Fill every free block. The log's last page still has room, so the next
# run's blocks go in until that page is full.
dd if=/dev/zero of=filler bs=4096 status=none 2>/dev/null || true
dd if=/dev/zero of=filler2 bs=1 status=none 2>/dev/null || true
[ "$(df --output=avail -B1 . | tail -n 1 | tr -d ' ')" -eq 0 ] || fail "the disk is not full"

status=0
# The run ends before it reads all of its input: no pipe whose writer could
# be cut off by that.
"$program" > "$keep/out.txt" 2>&1 < <(printf '\n\n\n') || status=$?
[ "$status" -eq 0 ] || fail "exit code $status"
grep -q $'^Disk full in line [0-9]* of module TORVELIN at address [0-9A-F]\\{4\\}:[0-9A-F]\\{4\\}\r$' "$keep/out.txt" \
  || fail "no Disk full line: $(tail -n 2 "$keep/out.txt")"

# The earlier report is untouched, and the log grew by as much as the disk
# took: up to the end of its last page.
cmp -n "$first_size" "$keep/first-log.txt" torvelin.txt || fail "the earlier report changed"
size=$(stat -c %s torvelin.txt)
[ "$size" -gt "$first_size" ] || fail "nothing of the second run reached the log"
[ $((size % 4096)) -eq 0 ] || fail "log of $size bytes: the disk took less than it had room for"

# What the second run left is the start of a report like the first, dates aside.
undated() { sed -E 's/[0-9]{2}-[0-9]{2}-[0-9]{4} [0-9]{2}:[0-9]{2}:[0-9]{2}/DATE/'; }
tail -c +"$((first_size + 1))" torvelin.txt | undated > "$keep/second.txt"
undated < "$keep/first-log.txt" > "$keep/first.txt"
cmp -n "$(stat -c %s "$keep/second.txt")" "$keep/second.txt" "$keep/first.txt" || fail "the second run's text is torn or out of order"
echo "Disk full after $((size - first_size)) bytes of the second report; $(grep -o 'in line [0-9]*' "$keep/out.txt")"
