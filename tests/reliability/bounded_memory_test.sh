#!/usr/bin/env bash
# A records.txt whose first line is 1 GiB long: the run stops at the first
# row with the failure for a text too long, in bounded memory.
set -euo pipefail
program=$(realpath "$1")
sample=$(realpath "$2")
sanitized=${3:-no}   # a sanitizer's shadow memory alone is far above the bound
limit_kib=8192
# shellcheck source=../support/shell_test.sh
. "$(dirname "$0")/../support/shell_test.sh"

copy_game "$sample" "$work/game"
cd "$work/game"
# Real text for the first MiB, then a hole up to 1 GiB (read back as NUL
# bytes, which the line keeps going through), then the line end and the rest.
records=tracks/atlanta/records.txt
tail -n +2 "$records" > "$work/rest.txt"
head -c 1048576 /dev/zero | tr '\0' 'A' > "$records"
truncate -s 1073741824 "$records"
printf '\r\n' >> "$records"
cat "$work/rest.txt" >> "$records"
[ "$(stat -c %s "$records")" -gt 1073741824 ] || fail "the record file is not over 1 GiB"

# The answers not through a pipe: the run stops before it reads them, and
# a pipe's writer still writing would break and fail the pipeline.
/usr/bin/time -f %M -o "$work/peak.txt" "$program" < <(printf '\n\n\n') > "$work/out.txt" || fail "exit code $?"
grep -q $'^Illegal function call in line 1 of module TORVELIN at address [0-9A-F]\\{4\\}:[0-9A-F]\\{4\\}\r$' "$work/out.txt" \
  || fail "failure line: $(tail -n 2 "$work/out.txt")"
peak=$(cat "$work/peak.txt")
echo "peak RSS ${peak} KiB"
if [ "$sanitized" = no ]; then
  [ "$peak" -le "$limit_kib" ] || fail "peak RSS ${peak} KiB is over ${limit_kib} KiB"
fi
