#!/usr/bin/env bash
# Times --history over a 1 GiB log against `wc -l` on the same file, and
# gives the peak memory of each: the log is the season of
# examples/history/torvelin.txt followed by its last report again and again
# (a player who runs the report every evening, the records mostly as they
# were), made in a scratch directory under /tmp and deleted at the end. Both
# read the file from the page cache, warmed first. With `alternating`, the
# log is that last report and a copy of it with every row's driver another,
# in turn: every row of every report is a change. With `distinct`, every
# row's name is one no other row has (its first eight columns a number of
# its own): every row is a change, and no name is held twice. The charts
# are timed too, for their peak memory most of all.
# Usage: bench/time-history-log.sh [PROGRAM] [SIZE-MiB] [repeating|alternating|distinct]
#        (default: build/release/torvelin, 1024 MiB, repeating)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
program=${1:-$root/build/release/torvelin}
size_mib=${2:-1024}
kind=${3:-repeating}
[ -x "$program" ] || { echo "build first: cmake --preset release && cmake --build --preset release" >&2; exit 1; }
program=$(realpath "$program")

work=$(mktemp -d /tmp/torvelin-history-bench.XXXXXX)
trap 'rm -rf "$work"' EXIT
cd "$work"
sample=$root/examples/history/torvelin.txt
tail -n 63 "$sample" > report.txt
if [ "$kind" = distinct ]; then
  reports=$((size_mib * 1048576 / $(stat -c %s report.txt) + 1))
  awk -v reports="$reports" '{ line[FNR] = $0 } END {
    for (r = 0; r < reports; r++) for (i = 1; i <= 63; i++) {
      if ((i >= 4 && i <= 19) || (i >= 23 && i <= 38) || (i >= 42 && i <= 57)) printf "%08d%s\n", n++, substr(line[i], 9)
      else print line[i]
    } }' report.txt > torvelin.txt
  : > block.txt
elif [ "$kind" = alternating ]; then
  # The rows are lines 4-19, 23-38 and 42-57 of a report.
  awk '{ if ((FNR >= 4 && FNR <= 19) || (FNR >= 23 && FNR <= 38) || (FNR >= 42 && FNR <= 57)) print "Z" substr($0, 2); else print }' \
    report.txt > other.txt
  cat report.txt other.txt > block.txt
  rm other.txt
  : > torvelin.txt
else
  cp "$sample" torvelin.txt
  cp report.txt block.txt
fi
# Doubling a block of reports until the log is as large as asked.
if [ "$kind" != distinct ]; then
  while [ "$(stat -c %s block.txt)" -lt $((size_mib * 1048576 / 64)) ]; do cat block.txt block.txt > twice.txt && mv twice.txt block.txt; done
  while [ "$(stat -c %s torvelin.txt)" -lt $((size_mib * 1048576)) ]; do cat block.txt >> torvelin.txt; done
fi
rm block.txt report.txt
echo "log: $(stat -c %s torvelin.txt) bytes, $(wc -l < torvelin.txt) lines"

cat torvelin.txt > /dev/null
measure() {  # label, command...: the best of five runs, and the peak memory
  local label=$1 best="" peak=""
  shift
  for _ in 1 2 3 4 5; do
    /usr/bin/time -f '%e %M' -o times.txt "$@" > /dev/null 2> /dev/null
    read -r seconds kib < times.txt
    if [ -z "$best" ] || awk -v a="$seconds" -v b="$best" 'BEGIN { exit !(a < b) }'; then best=$seconds; fi
    peak=$kib
  done
  echo "$label: best of 5 ${best} s, peak RSS ${peak} KiB"
  eval "${label//[^a-z]/_}=$best"
}
measure "wc -l" wc -l torvelin.txt
for format in text csv json; do
  measure "history $format" "$program" --history --format "$format"
done
measure "history chart" "$program" --history --chart "$work/charts"
ratio() { awk -v a="$1" -v b="$wc__l" 'BEGIN { printf "%.2f", a / b }'; }
echo "ratio to wc -l: text $(ratio "$history_text"), csv $(ratio "$history_csv"), json $(ratio "$history_json")" \
  "(goals on the alternating log: csv and json 8, text 16; on the repeating log 1.5)"
# hyperfine's means, where it is there: finer than the 10 ms of time(1).
if command -v hyperfine > /dev/null; then
  hyperfine -N --warmup 1 --runs 10 --style basic "wc -l torvelin.txt" \
    "$program --history --format text" "$program --history --format csv" "$program --history --format json" \
    2> /dev/null | grep -E "^Benchmark|Time \(mean|±|faster|times" || true
fi
