#!/usr/bin/env bash
# --records, --history and --history --chart as a script runs them: no
# terminal, no input, every form; and nothing in the game's directory
# changes, not a byte, not a date. A missing log and a record file that
# cannot be read each give one line on standard error and exit status 1.
# Usage: data_commands_test.sh PROGRAM SAMPLE-GAME
set -euo pipefail
program=$(realpath "$1")
sample=$(realpath "$2")
# shellcheck source=../support/shell_test.sh
. "$(dirname "$0")/../support/shell_test.sh"
snapshot() { (cd "$1" && find . -printf '%p %s %T@ %m\n' | sort && find . -type f -exec sha256sum {} + | sort); }

# A game with a log of two runs, a record fallen between them, and a line
# typed into it.
copy_game "$sample" "$work/game"
(cd "$work/game" && printf '\n\n\n' | "$program" > /dev/null)
sed -i 's/^PLRTM .*/PLRTM 30000\r/' "$work/game/tracks/atlanta/records.txt"
(cd "$work/game" && printf '\n\n\n' | "$program" > /dev/null)
printf 'a note of my own\r\n' >> "$work/game/torvelin.txt"
snapshot "$work/game" > "$work/before.txt"

cd "$work"
for format in text csv json; do
  "$program" -C game --records --format "$format" < /dev/null > "records.$format" 2> errors.txt \
    || fail "--records --format $format: exit status $?"
  [ ! -s errors.txt ] || fail "--records --format $format: standard error has $(cat errors.txt)"
  "$program" -C game --history --format "$format" < /dev/null > "history.$format" 2> errors.txt \
    || fail "--history --format $format: exit status $?"
  [ "$(cat errors.txt)" = "torvelin: 1 line of torvelin.txt skipped: not part of a report" ] \
    || fail "--history --format $format: standard error has $(cat errors.txt)"
done
[ "$(head -n 1 records.csv)" = $'section,position,track,driver,lap_time,mph\r' ] || fail "records.csv: $(head -n 1 records.csv)"
[ "$(wc -l < records.csv)" -eq 49 ] || fail "records.csv has $(wc -l < records.csv) lines"
grep -q '^player-best,1,Atlanta Motor Speedway,Player One,30000,186.8306' records.csv || fail "records.csv: no new Atlanta row"
[ "$(head -n 1 history.csv)" = $'date,time,section,track,driver,mph\r' ] || fail "history.csv: $(head -n 1 history.csv)"
# 48 first rows and the record that fell.
[ "$(wc -l < history.csv)" -eq 50 ] || fail "history.csv has $(wc -l < history.csv) lines"
[ "$(grep -c 'player-best,Atlanta Motor Speedway,Player One' history.csv)" -eq 2 ] || fail "history.csv: Atlanta"
head -c 1 history.json | grep -q '\[' || fail "history.json does not start an array"
grep -q '^Best player lap speeds$' history.text || fail "history.text: no section title"
grep -q '186.8306 mph  *+11.5015$' history.text || fail "history.text: no change shown"


# The charts go where they are asked to, relative to where the program
# started, and nowhere else.
mkdir elsewhere
(cd elsewhere && "$program" -C ../game --history --chart ../charts < /dev/null > ../chart-out.txt 2> ../errors.txt) \
  || fail "--chart: exit status $?"
[ ! -s chart-out.txt ] || fail "--chart: standard output has $(head -c 200 chart-out.txt)"
[ -z "$(ls -A elsewhere)" ] || fail "--chart wrote $(ls -A elsewhere) in the starting directory"
for section in player-best opponent-best track-record; do
  [ "$(head -c 8 "charts/$section.png" | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] \
    || fail "--chart: no charts/$section.png"
done
[ "$(ls charts | wc -l)" -eq 3 ] || fail "--chart: charts/ holds $(ls charts)"

snapshot "$work/game" > "$work/after.txt"

# A chart folder holds one run's charts. A later run whose charts change,
# and that fails part-way, leaves the earlier set as it was: here a file
# size limit lets the first chart through and not the largest. Track
# records that change in every run make the last chart the largest.
copy_game "$sample" later
cp game/torvelin.txt later/
for time in 30500 30600 30700 30800; do
  sed -i "s/^TRKTM .*/TRKTM $time\r/" later/tracks/*/records.txt
  (cd later && printf '\n\n\n' | "$program" > /dev/null)
done
"$program" -C later --history --chart later-charts < /dev/null 2> /dev/null || fail "--chart later: exit status $?"
sizes=($(stat -c %s later-charts/player-best.png later-charts/opponent-best.png later-charts/track-record.png))
limit=$((sizes[2] / 1024))  # in KiB, as ulimit -f counts
[ "${sizes[0]}" -le $((limit * 1024)) ] && [ "${sizes[2]}" -gt $((limit * 1024)) ] \
  || fail "the later charts (${sizes[*]} bytes) no longer end with the largest"
sha256sum charts/* > charts-before.txt
status=0
(ulimit -f "$limit" && exec "$program" -C later --history --chart charts < /dev/null > out.txt 2> errors.txt) || status=$?
[ "$status" -eq 1 ] || fail "--chart past a file size limit: exit status $status"
[ "$(cat errors.txt)" = "torvelin: cannot save chart 'charts/track-record.png': the disk is full" ] \
  || fail "--chart past a file size limit: standard error has $(cat errors.txt)"
sha256sum -c --quiet charts-before.txt || fail "--chart past a file size limit changed the earlier charts"
[ "$(ls -A charts | wc -l)" -eq 3 ] || fail "--chart past a file size limit left $(ls -A charts)"
# Where this run's charts cannot all be put in place, the folder keeps none
# rather than a mix: here the second name is taken by a folder.
rm charts/opponent-best.png
mkdir -p charts/opponent-best.png/inside
status=0
"$program" -C later --history --chart charts < /dev/null > out.txt 2> errors.txt || status=$?
[ "$status" -eq 1 ] || fail "--chart onto a folder: exit status $status"
[ "$(cat errors.txt)" = "torvelin: cannot save chart 'charts/opponent-best.png': is a directory" ] \
  || fail "--chart onto a folder: standard error has $(cat errors.txt)"
[ "$(ls -A charts)" = "opponent-best.png" ] || fail "--chart onto a folder left $(ls -A charts | tr '\n' ' ')"
rm -r charts
cmp -s before.txt after.txt || fail "the game's directory changed: $(diff before.txt after.txt | head -n 5)"

# Failures: one line on standard error, exit status 1, nothing on standard
# output.
expect_failure() {  # expected line, arguments...
  local expected=$1
  shift
  local status=0
  "$program" "$@" < /dev/null > out.txt 2> errors.txt || status=$?
  [ "$status" -eq 1 ] || fail "$*: exit status $status"
  [ "$(cat errors.txt)" = "$expected" ] || fail "$*: standard error has $(cat errors.txt)"
  [ ! -s out.txt ] || fail "$*: standard output has $(head -c 200 out.txt)"
}
copy_game "$sample" nolog
expect_failure "torvelin: cannot read torvelin.txt: no such file" -C nolog --history
expect_failure "torvelin: cannot read torvelin.txt: no such file" -C nolog --history --chart nolog-charts
[ ! -e nolog-charts ] || fail "--chart made its directory for a log that cannot be read"
rm nolog/tracks/dover/records.txt
expect_failure "torvelin: $work/nolog/tracks/dover/records.txt: File not found" -C nolog --records --format csv
[ ! -e nolog/torvelin.txt ] || fail "--records created a log"
# Of two broken record files, --records names the one the report stops at:
# the report goes section by section, so North Wilkesboro's player time
# comes before Dover's opponent time.
copy_game "$sample" broken
sed -i 's/^OPPTM .*/OPPTM 0\r/' broken/tracks/dover/records.txt
sed -i 's/^PLRTM .*/PLRTM 0\r/' broken/tracks/wilkes/records.txt
# The answers not through a pipe: the run stops before it reads them, and
# a pipe's writer still writing would break and fail the pipeline.
(cd broken && "$program" < <(printf '\n\n\n') > ../report.txt) || fail "the report of two broken files: exit status $?"
grep -q '^Division by zero in line 10 of module' report.txt || fail "the report stopped at $(tail -n 1 report.txt)"
rm broken/torvelin.txt
expect_failure "torvelin: $work/broken/tracks/wilkes/records.txt: Division by zero" -C broken --records

# A name with a line feed of its own, which a record file's line may hold:
# the log's row holds it too, --history reads the row back whole, and both
# listings show the same name (the line feed as the display draws it).
copy_game "$sample" linefeed
sed -i 's/^PLRNM .*/PLRNM Two\nLines\r/' linefeed/tracks/bristol/records.txt
(cd linefeed && printf '\n\n\n' | "$program" > /dev/null)
awk 'previous == "Two" && /^Lines              Bristol/ { found = 1 } { previous = $0 } END { exit !found }' \
  linefeed/torvelin.txt || fail "the log has no row of the name with a line feed"
"$program" -C linefeed --records --format csv < /dev/null > linefeed-records.csv 2> errors.txt || fail "--records: $?"
"$program" -C linefeed --history --format csv < /dev/null > linefeed-history.csv 2>> errors.txt || fail "--history: $?"
[ ! -s errors.txt ] || fail "the name with a line feed: standard error has $(cat errors.txt)"
grep -q $'^player-best,2,Bristol International Raceway,Two\u25d9Lines,' linefeed-records.csv \
  || fail "--records: $(grep Bristol linefeed-records.csv | head -n 1)"
grep -q $',player-best,Bristol International Raceway,Two\u25d9Lines,' linefeed-history.csv \
  || fail "--history: $(grep Bristol linefeed-history.csv | head -n 1)"

# A record file's line may hold LF CR LF, and so may a name: one holding
# another track's row, and one holding a line of asterisks and a header, make
# no row and no report of their own, and read back as they are.
copy_game "$sample" forged
(cd forged && printf '\n\n\n' | "$program" > /dev/null)
bristol_row=$(grep -m 1 'Bristol' forged/torvelin.txt | tr -d '\r' | sed -E 's/^.{22}/Forged                /; s/[0-9.]+ mph$/999.9 mph/')
printf 'TRKNM Holder\r\nTRKTM 29000\r\nPLRNM X\n\r\n%s\n\r\nY\r\nPLRTM 30000\r\nRACES 1\r\nWINS  0\r\nPOLES 0\r\nOPPTM 31000\r\nOPPNM X\n\r\n%s\n\r\nBest Player Lap Speeds as of 01-01-2031 00:00:00\n\r\nY\r\n' \
  "$bristol_row" "$(printf '*%.0s' $(seq 66))" > forged/tracks/atlanta/records.txt
(cd forged && printf '\n\n\n' | "$program" > /dev/null)
"$program" -C forged --history --format csv < /dev/null > forged.csv 2> errors.txt || fail "forged: --history: $?"
[ ! -s errors.txt ] || fail "forged names: standard error has $(cat errors.txt)"
! grep -q '^2031\|,Bristol International Raceway,Forged' forged.csv \
  || fail "a name made a row: $(grep '^2031\|,Bristol International Raceway,Forged' forged.csv | head -n 1)"
grep -q $',opponent-best,Atlanta Motor Speedway,X\u25d9\u266a\u25d9\\*\\{66\\}\u25d9\u266a\u25d9Best Player' forged.csv \
  || fail "forged: Atlanta's opponent: $(grep 'opponent-best,Atlanta' forged.csv | tail -n 1)"
[ "$(grep -c ',Bristol International Raceway,' forged.csv)" -eq 3 ] || fail "forged: Bristol's rows: $(grep Bristol forged.csv)"
grep -q $'^[-0-9]*,[:0-9]*,player-best,Atlanta Motor Speedway,X\u25d9\u266a\u25d9Forged  *Bristol' forged.csv \
  || fail "forged: Atlanta's driver: $(grep 'player-best,Atlanta' forged.csv | tail -n 1)"

# A reader that goes away (head, a pager quit early) ends the listing
# quietly; a full disk is still told.
"$program" -C forged --history < /dev/null 2> errors.txt | head -c 100 > /dev/null
[ "${PIPESTATUS[0]}" -eq 0 ] && [ ! -s errors.txt ] || fail "--history | head: status ${PIPESTATUS[0]}, $(cat errors.txt)"
if [ -w /dev/full ]; then
  status=0
  "$program" -C forged --history < /dev/null > /dev/full 2> errors.txt || status=$?
  [ "$status" -eq 1 ] && [ "$(cat errors.txt)" = "torvelin: standard output refused the text" ] \
    || fail "--history > /dev/full: status $status, $(cat errors.txt)"
fi

# A log copied from another system under another case is the log, and the
# messages name it as it is.
mv game/torvelin.txt game/TORVELIN.TXT
"$program" -C game --history --format csv < /dev/null 2> errors.txt | cmp -s - history.csv \
  || fail "TORVELIN.TXT is not read as the log"
[ "$(cat errors.txt)" = "torvelin: 1 line of TORVELIN.TXT skipped: not part of a report" ] \
  || fail "TORVELIN.TXT: standard error has $(cat errors.txt)"
echo "the listings leave the game as it was"
