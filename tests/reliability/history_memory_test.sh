#!/usr/bin/env bash
# --history over a log with a line of 1 GiB between two seasons of reports:
# the long line is skipped unseen and counted, the reports on both sides of it
# are read, and the memory stays bounded.
set -euo pipefail
program=$(realpath "$1")
season=$(realpath "$2")  # a log of the program's own
sanitized=${3:-no}   # a sanitizer's shadow memory alone is far above the bound
limit_kib=8192
# shellcheck source=../support/shell_test.sh
. "$(dirname "$0")/../support/shell_test.sh"
cd "$work"

# The season, a hole up to 1 GiB (read back as NUL bytes, no line end among
# them), then the line end and the season again.
cp "$season" torvelin.txt
truncate -s 1073741824 torvelin.txt
printf '\r\n' >> torvelin.txt
cat "$season" >> torvelin.txt

/usr/bin/time -f %M -o peak.txt "$program" --history --format csv < /dev/null > history.csv 2> errors.txt \
  || fail "exit status $?"
mkdir season-alone
cp "$season" season-alone/torvelin.txt
"$program" -C season-alone --history --format csv < /dev/null > alone.csv 2> alone-errors.txt || fail "the season alone: exit status $?"
# Every row of the season alone is there, and the second season's first
# report, which has every record as it was at the start again, adds more.
[ "$(wc -l < history.csv)" -gt "$(wc -l < alone.csv)" ] || fail "the second season was not read"
missing=$(grep -c -v -x -F -f history.csv alone.csv || true)
[ "$missing" -eq 0 ] || fail "$missing rows of the season alone are not in the history"
skipped_alone=$(sed -n 's/^torvelin: \([0-9]*\) lines\{0,1\} of .*/\1/p' alone-errors.txt)
expected=$(( 2 * ${skipped_alone:-0} + 1 ))
[ "$(cat errors.txt)" = "torvelin: $expected lines of torvelin.txt skipped: not part of a report" ] \
  || fail "standard error has $(cat errors.txt), not $expected lines skipped"
peak=$(cat peak.txt)
echo "peak RSS ${peak} KiB"
if [ "$sanitized" = no ]; then
  [ "$peak" -le "$limit_kib" ] || fail "peak RSS ${peak} KiB is over ${limit_kib} KiB"
fi
