#!/usr/bin/env bash
# The whole program with standard input and output redirected, in a copy of
# the sample game directory.
set -euo pipefail
program=$1
sample=$2
sanitized=${3:-no}   # a sanitizer's shadow memory cannot start under a data limit
# shellcheck source=../support/shell_test.sh
. "$(dirname "$0")/../support/shell_test.sh"

copy_game "$sample" "$work/game"
cd "$work/game"

# A complete run appends exactly 63 lines, each ended by CR LF.
printf '\n\n\n' | "$program" > out.txt || fail "exit code $?"
[ "$(wc -l < torvelin.txt)" -eq 63 ] || fail "log has $(wc -l < torvelin.txt) lines"
[ "$(grep -c $'\r$' torvelin.txt)" -eq 63 ] || fail "not every log line ends in CR LF"
[ "$(tail -c 2 torvelin.txt | od -An -tx1 | tr -d ' ')" = "0d0a" ] || fail "log does not end in CR LF"
grep -q '^Best Player Lap Speeds as of [0-9][0-9]-[0-9][0-9]-20[0-9][0-9] [0-9][0-9]:[0-9][0-9]:[0-9][0-9]'$'\r''$' torvelin.txt \
  || fail "no dated player header"

# The screen text holds the three pages and every prompt.
[ "$(grep -c 'Press <enter> to continue\.\.\.' out.txt)" -eq 2 ] || fail "pause prompts"
grep -q 'Press <enter> to drop to the dull world of DOS\.\.\.$' out.txt || fail "final prompt"
grep -q 'TORVELIN.TXT in the NasCar directory. Enjoy!' out.txt || fail "closing note"
[ "$(grep -c ' mph'$'\r''$' out.txt)" -eq 48 ] || fail "rows on the screen"

# A second run appends behind the first, leaving it untouched.
cp torvelin.txt first.txt
printf '\n\n\n' | "$program" > /dev/null
[ "$(wc -l < torvelin.txt)" -eq 126 ] || fail "second run did not append"
cmp -n "$(stat -c %s first.txt)" first.txt torvelin.txt || fail "first report changed"

# Input that runs out at the second pause names the last row before it.
printf '\n' | "$program" > short.txt
grep -q '^Input past end of file in line 116 of module TORVELIN at address [0-9A-F]\{4\}:[0-9A-F]\{4\}'$'\r''$' short.txt \
  || fail "failure line: $(tail -n 2 short.txt)"
grep -q 'Hit any key' short.txt && fail "key prompt shown without a terminal"

# A missing record file for the fifth track of the second section.
mv tracks/dover/records.txt tracks/dover/gone.txt
# (The run ends before it reads its input, so the input is no pipe whose
# writer could be cut off.)
"$program" > missing.txt < <(printf '\n\n\n')
grep -q '^File not found in line 5 of module' missing.txt || fail "missing record file: $(tail -n 1 missing.txt)"
mv tracks/dover/gone.txt tracks/dover/records.txt

# A linked tracks directory: the two steps up out of a track lead into the
# link's target, yet the whole report goes to the starting directory's log.
mkdir "$work/elsewhere"
mv tracks "$work/elsewhere/tracks"
ln -s "$work/elsewhere/tracks" tracks
rm -f torvelin.txt
printf '\n\n\n' | "$program" > /dev/null
[ "$(wc -l < torvelin.txt)" -eq 63 ] || fail "linked tracks: log of $(wc -l < torvelin.txt) lines"
[ ! -e "$work/elsewhere/torvelin.txt" ] || fail "linked tracks: a log written beside the link's target"
rm tracks
mv "$work/elsewhere/tracks" tracks

# Closed standard descriptors are /dev/null to the program: nothing else it
# opens may take their place. A closed input has ended; a closed output
# refuses the report's first page, as a full one would, which is a write
# error: exit status 1 and one line on standard error.
rm -f torvelin.txt
timeout 10 "$program" <&- > closed-in.txt 2>&1 || fail "closed input: exit code $?"
grep -q '^Input past end of file in line 16 of module' closed-in.txt || fail "closed input: $(tail -n 1 closed-in.txt)"
[ "$(wc -l < torvelin.txt)" -eq 19 ] || fail "closed input: log of $(wc -l < torvelin.txt) lines"
for closed in output all; do
  rm -f torvelin.txt
  status=0
  if [ "$closed" = output ]; then
    timeout 10 "$program" < <(printf '\n\n\n') >&- 2> closed.err || status=$?  # it stops before it reads them
    [ "$(cat closed.err)" = "torvelin: standard output refused the text" ] || fail "closed output: $(cat closed.err)"
  else
    timeout 10 "$program" <&- >&- 2>&- || status=$?
  fi
  [ "$status" -eq 1 ] || fail "closed $closed: exit code $status"
  [ "$(wc -l < torvelin.txt)" -eq 19 ] || fail "closed $closed: log of $(wc -l < torvelin.txt) lines"
  grep -q -i 'press' torvelin.txt && fail "closed $closed: the screen text went into the log"
done

# A signal while the first prompt waits on an input that has not ended.
signal_at_prompt() {  # signal -> sets status
  rm -f torvelin.txt answers signalled.txt
  mkfifo answers
  "$program" < answers > signalled.txt &
  local pid=$!
  exec 3> answers
  wait_until 30 "the first prompt" grep -q 'continue\.\.\.' signalled.txt
  kill "-$1" "$pid"
  set +e; wait "$pid"; status=$?; set -e
  exec 3>&-
}
signal_at_prompt TERM
[ "$status" -eq 143 ] || fail "SIGTERM at a prompt: exit status $status"
[ "$(wc -l < torvelin.txt)" -eq 19 ] || fail "SIGTERM at a prompt: log has $(wc -l < torvelin.txt) lines"
signal_at_prompt INT
[ "$status" -eq 0 ] || fail "Ctrl+C at a prompt: exit status $status"
[ "$(tail -c 7 signalled.txt)" = "*Break*" ] || fail "Ctrl+C at a prompt: $(tail -c 40 signalled.txt | cat -A)"
[ "$(wc -l < torvelin.txt)" -eq 19 ] || fail "Ctrl+C at a prompt: log has $(wc -l < torvelin.txt) lines"

# A game directory from an archive: a record file that is a FIFO or a link to
# a device fails at its open instead of blocking or never ending, and a log
# that is a link writes nothing anywhere.
cp tracks/atlanta/records.txt "$work/atlanta-records.txt"
for kind in fifo device; do
  rm -f tracks/atlanta/records.txt torvelin.txt
  if [ "$kind" = fifo ]; then mkfifo tracks/atlanta/records.txt; else ln -s /dev/zero tracks/atlanta/records.txt; fi
  timeout 10 "$program" < /dev/null > odd.txt || fail "record file a $kind: exit code $?"
  grep -q '^Path/File access error in line 1 of module' odd.txt || fail "record file a $kind: $(tail -n 1 odd.txt)"
done
# A sparse file of a terabyte of NULs never ends its first line; Ctrl+C
# (SIGINT) and SIGTERM still end the run while it is read.
rm -f tracks/atlanta/records.txt
truncate -s 1T tracks/atlanta/records.txt
reads_records() { ls -l "/proc/$1/fd" 2> /dev/null | grep -q 'tracks/atlanta/records\.txt$'; }
for signal in INT TERM; do
  "$program" < /dev/null > endless.txt &
  pid=$!
  wait_until 30 "the run to open the endless record file" reads_records "$pid"
  kill "-$signal" "$pid"
  set +e; timeout 5 tail --pid="$pid" -f /dev/null; ended=$?; wait "$pid"; status=$?; set -e
  [ "$ended" -eq 0 ] || { kill -KILL "$pid"; fail "SIG$signal while an endless line is read: still running"; }
  if [ "$signal" = INT ]; then
    [ "$status" -eq 0 ] && [ "$(tail -c 7 endless.txt)" = "*Break*" ] || fail "SIGINT while an endless line is read: $status, $(tail -c 40 endless.txt | cat -A)"
  else
    [ "$status" -eq 143 ] || fail "SIGTERM while an endless line is read: status $status"
  fi
done
rm tracks/atlanta/records.txt
cp "$work/atlanta-records.txt" tracks/atlanta/records.txt
printf 'kept\n' > "$work/bashrc"
rm -f torvelin.txt
ln -s "$work/bashrc" torvelin.txt
"$program" > linked.txt < <(printf '\n\n\n')
grep -q '^Path/File access error in line No line number in module' linked.txt || fail "linked log: $(tail -n 1 linked.txt)"
[ "$(cat "$work/bashrc")" = kept ] || fail "linked log: the link's target was written"
rm torvelin.txt

png_size() {  # file -> "width height bitdepth colourtype" from its IHDR
  od -An -tu1 -j16 -N10 "$1" | awk '{ print $1*2^24+$2*2^16+$3*2^8+$4, $5*2^24+$6*2^16+$7*2^8+$8, $9, $10 }'
}

# With --save-pages the three prompts give three pages, in a directory made
# for them; the screen text, the log and the exit code are those of a run
# without pages.
rm -f torvelin.txt
printf '\n\n\n' | "$program" > plain.txt 2> plain.err || fail "exit code $? without pages"
printf '\n\n\n' | "$program" --save-pages "new/shots" > saved.txt 2> saved.err || fail "exit code $?"
[ "$(ls new/shots)" = $'page-1.png\npage-2.png\npage-3.png' ] || fail "pages: $(ls new/shots | tr '\n' ' ')"
for page in new/shots/*.png; do
  [ "$(png_size "$page")" = "640 480 4 3" ] || fail "$page is $(png_size "$page")"
done
# Outside the header's date and time, the report is the same.
normalise() { sed -E 's/[0-9]{2}-[0-9]{2}-[0-9]{4} [0-9]{2}:[0-9]{2}:[0-9]{2}/DATE/' "$1"; }
cmp <(normalise plain.txt) <(normalise saved.txt) || fail "the screen text changed"
[ ! -s saved.err ] || fail "standard error: $(cat saved.err)"
[ "$(wc -l < torvelin.txt)" -eq 126 ] || fail "log has $(wc -l < torvelin.txt) lines"

# Two pages alike but for the header row, where the clock is (pixel rows 16
# to 31): runs a second apart differ there. Without ImageMagick, byte for byte.
same_page() {  # page, page
  if command -v compare > /dev/null; then
    [ "$(compare -metric AE "$1[640x16+0+0]" "$2[640x16+0+0]" null: 2>&1)" = 0 ] &&
      [ "$(compare -metric AE "$1[640x448+0+32]" "$2[640x448+0+32]" null: 2>&1)" = 0 ]
  else
    cmp -s "$1" "$2"
  fi
}

# A failure stop keeps one page once its texts are written: here on the
# first page, before any prompt.
mv tracks/dover/records.txt tracks/dover/gone.txt
"$program" --save-pages failed > /dev/null < <(printf '\n\n\n') || fail "exit code $? at a failure"
[ "$(ls failed)" = "page-1.png" ] || fail "failure pages: $(ls failed | tr '\n' ' ')"
mv tracks/dover/gone.txt tracks/dover/records.txt

# A run that fails on its first page leaves that page alone: the pages an
# earlier run left go, whatever else is there stays.
printf '\n\n\n' | "$program" --save-pages stale > /dev/null || fail "exit code $? before the stale pages"
touch stale/notes.txt stale/page-01.png
mv tracks/dover/records.txt tracks/dover/gone.txt
"$program" --save-pages stale > /dev/null < <(printf '\n\n\n') || fail "exit code $? at a failure"
mv tracks/dover/gone.txt tracks/dover/records.txt
[ "$(ls stale | tr '\n' ' ')" = "notes.txt page-01.png page-1.png " ] || fail "stale pages: $(ls stale | tr '\n' ' ')"
same_page stale/page-1.png failed/page-1.png || fail "stale pages: page-1.png is not the failure's"

# A page directory someone else prepared: a link at every name the run
# writes, its temporary files' included (they carry the process number,
# which exec keeps), is never written through; the run saves its pages.
mkdir linked
echo kept > victim.txt
# shellcheck disable=SC2016  # expanded by the shell that becomes the run
printf '\n\n\n' | sh -c 'for stem in probe page-1 page-2 page-3; do
    ln -s ../victim.txt "linked/.torvelin-$stem-$$-0.part"
  done
  ln -s ../victim.txt linked/page-2.png
  exec "$0" --save-pages linked' "$program" > /dev/null 2> linked.err || fail "links: exit code $?"
[ ! -s linked.err ] || fail "links: standard error: $(cat linked.err)"
[ "$(cat victim.txt)" = kept ] || fail "links: the victim was written"
[ "$(find linked -type l | wc -l)" -eq 4 ] || fail "links: $(find linked -type l | tr '\n' ' ')"
for page in 1 2 3; do
  [ -f linked/page-$page.png ] && [ ! -L linked/page-$page.png ] || fail "links: page-$page.png"
done

# Eight runs side by side into one directory, each with a game of its own
# whose drivers are named after it, their prompts answered at random: each
# finishes, and the directory ends with one run's three pages, nothing else.
if command -v compare > /dev/null; then
  for run in 1 2 3 4 5 6 7 8; do
    mkdir "side-$run"
    cp -r tracks "side-$run/"
    sed -i -E "s/Geoff_Labonne|Player_One|Mark_Shepard/Run_$run/" "side-$run/tracks/atlanta/records.txt"
  done
  answers() { for _ in 1 2 3; do sleep "0.0$((RANDOM % 10))"; printf '\n'; done; }
  for run in 1 2 3 4 5 6 7 8; do
    (answers | "$program" -C "side-$run" --save-pages side > "side-$run.txt" 2> "side-$run.err"
     echo $? > "side-$run.status") &
  done
  wait
  for run in 1 2 3 4 5 6 7 8; do
    [ "$(cat "side-$run.status")" = 0 ] || fail "side by side: run $run: exit code $(cat "side-$run.status")"
    grep -q "Run $run" "side-$run.txt" || fail "side by side: run $run did not show its report"
    [ "$(wc -l < "side-$run/torvelin.txt")" -eq 63 ] || fail "side by side: run $run's log"
  done
  [ "$(ls -A side | tr '\n' ' ')" = "page-1.png page-2.png page-3.png " ] || fail "side by side: $(ls -A side)"
  # Whose pages they are: each run's own, saved alone, the clock's row aside.
  owner=""
  for run in 1 2 3 4 5 6 7 8; do
    printf '\n\n\n' | "$program" -C "side-$run" --save-pages "alone-$run" > /dev/null
    if same_page side/page-1.png "alone-$run/page-1.png"; then owner=$run; break; fi
  done
  [ -n "$owner" ] || fail "side by side: page-1.png is no run's"
  for page in 2 3; do
    same_page side/page-$page.png "alone-$owner/page-$page.png" || fail "side by side: page-$page.png is not run $owner's"
  done
fi

# A place that cannot take the pages: refused before anything is shown or
# logged.
cp torvelin.txt before.txt
echo "a file" > taken
status=0
"$program" --save-pages taken/shots > refused.txt 2> refused.err < <(printf '\n\n\n') || status=$?
[ "$status" -ne 0 ] || fail "exit code 0 for an unusable directory"
grep -q "^torvelin: cannot save pages in 'taken/shots': " refused.err || fail "message: $(cat refused.err)"
[ ! -s refused.txt ] || fail "the report was shown: $(head -c 80 refused.txt)"
cmp before.txt torvelin.txt || fail "the log changed"

# Too little memory for the working storage: one message, nothing else.
if [ "$sanitized" = no ]; then
  rm -f torvelin.txt
  prlimit --data=$((400 * 1024)) "$program" < <(printf '\n\n\n') > oom.txt  # it stops before it reads them
  printf '\r\nOut of memory\r\n' | cmp -s - oom.txt || fail "out of memory: $(cat -A oom.txt)"
  [ ! -e torvelin.txt ] || fail "log touched without working storage"
fi

echo "1 passed, 0 failed"
