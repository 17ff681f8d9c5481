#!/usr/bin/env bash
# --history over a log with a line of 1 GiB between two seasons of reports:
# the long line is skipped unseen and counted, the reports on both sides of it
# are read, and the memory stays bounded. Then over a log of two reports
# that differ in every row, again and again: CSV and JSON are written as the
# log is read, in memory that does not grow with the changes, and the text
# form, which holds them all, at most 16 MiB of its text more. Last, a log
# whose names never repeat, a million changes: every form stays bounded, the
# text form setting its text aside in a scratch file of the temporary
# folder, which nothing is left of afterwards; and its charts, reading the
# log twice.
set -euo pipefail
program=$(realpath "$1")
season=$(realpath "$2")  # a log of the program's own
sanitized=${3:-no}   # a sanitizer's shadow memory alone is far above the bound
limit_kib=8192
text_limit_kib=$((limit_kib + 16384 + 8192))  # the text form's 16 MiB held, and its pieces on the way out
chart_limit_kib=$((limit_kib + 8192))  # the changes the charts hold before they read a log twice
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

# Two reports, the second with every row's driver another, 1,000 times.
tail -n 63 "$season" > first.txt
awk '{ if ((FNR >= 4 && FNR <= 19) || (FNR >= 23 && FNR <= 38) || (FNR >= 42 && FNR <= 57)) print "Z" substr($0, 2); else print }' \
  first.txt > second.txt
mkdir alternating
for _ in $(seq 1000); do cat first.txt second.txt; done > alternating/torvelin.txt
changes=$((2000 * 48))
for format in csv json text; do
  /usr/bin/time -f %M -o peak.txt "$program" -C alternating --history --format "$format" < /dev/null > "alternating.$format" \
    2> errors.txt || fail "the alternating log, $format: exit status $?"
  [ ! -s errors.txt ] || fail "the alternating log, $format: $(cat errors.txt)"
  peak=$(cat peak.txt)
  echo "alternating log, $format: peak RSS ${peak} KiB"
  [ "$sanitized" = no ] || continue
  if [ "$format" = text ]; then
    [ "$peak" -le "$text_limit_kib" ] || fail "text: peak RSS ${peak} KiB for $changes changes"
  else
    [ "$peak" -le "$limit_kib" ] || fail "$format: peak RSS ${peak} KiB is over ${limit_kib} KiB"
  fi
done
[ "$(wc -l < alternating.csv)" -eq $((changes + 1)) ] || fail "alternating.csv has $(wc -l < alternating.csv) lines"

# A million rows whose names never repeat: each row's first eight columns
# a number of its own, the rest of the row as written.
mkdir distinct
awk -v reports=20834 '{ line[FNR] = $0 } END {
  for (r = 0; r < reports; r++) for (i = 1; i <= 63; i++) {
    if ((i >= 4 && i <= 19) || (i >= 23 && i <= 38) || (i >= 42 && i <= 57)) printf "%08d%s\n", n++, substr(line[i], 9)
    else print line[i]
  } }' first.txt > distinct/torvelin.txt
distinct_changes=$((20834 * 48))
mkdir scratch
for format in csv json text; do
  TMPDIR=$work/scratch /usr/bin/time -f %M -o peak.txt "$program" -C distinct --history --format "$format" < /dev/null \
    > "distinct.$format" 2> errors.txt || fail "the log of distinct names, $format: exit status $?"
  [ ! -s errors.txt ] || fail "the log of distinct names, $format: $(cat errors.txt)"
  peak=$(cat peak.txt)
  echo "log of distinct names, $format: peak RSS ${peak} KiB"
  [ -z "$(ls -A scratch)" ] || fail "$format: the temporary folder keeps $(ls scratch)"
  [ "$sanitized" = no ] || continue
  bound=$limit_kib
  [ "$format" != text ] || bound=$text_limit_kib
  [ "$peak" -le "$bound" ] || fail "$format: peak RSS ${peak} KiB for $distinct_changes changes"
done
[ "$(wc -l < distinct.csv)" -eq $((distinct_changes + 1)) ] || fail "distinct.csv has $(wc -l < distinct.csv) lines"
[ "$(grep -c ' mph' distinct.text)" -eq "$distinct_changes" ] || fail "distinct.text has $(grep -c ' mph' distinct.text) changes"

TMPDIR=$work/scratch /usr/bin/time -f %M -o peak.txt "$program" -C distinct --history --chart charts < /dev/null \
  > /dev/null 2> errors.txt || fail "the log of distinct names, charts: exit status $?"
[ ! -s errors.txt ] || fail "the log of distinct names, charts: $(cat errors.txt)"
peak=$(cat peak.txt)
echo "log of distinct names, charts: peak RSS ${peak} KiB"
for chart in player-best opponent-best track-record; do [ -s "charts/$chart.png" ] || fail "no $chart.png"; done
if [ "$sanitized" = no ]; then
  [ "$peak" -le "$chart_limit_kib" ] || fail "charts: peak RSS ${peak} KiB for $distinct_changes changes"
fi
