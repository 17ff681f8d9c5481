#!/usr/bin/env bash
# --save-pages with standard input and output redirected, in a copy of the
# sample game directory.
set -euo pipefail
program=$1
sample=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cp -r "$sample" "$work/game"
cd "$work/game"
rm -f torvelin.txt

png_size() {  # file -> "width height bitdepth colourtype" from its IHDR
  od -An -tu1 -j16 -N10 "$1" | awk '{ print $1*2^24+$2*2^16+$3*2^8+$4, $5*2^24+$6*2^16+$7*2^8+$8, $9, $10 }'
}

# The three prompts give three pages, in a directory made for them; the
# screen text, the log and the exit code are those of a run without pages.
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

# A failure stop keeps one page once its texts are written: here on the
# first page, before any prompt.
mv tracks/dover/records.txt tracks/dover/gone.txt
printf '\n\n\n' | "$program" --save-pages failed > /dev/null || fail "exit code $? at a failure"
[ "$(ls failed)" = "page-1.png" ] || fail "failure pages: $(ls failed | tr '\n' ' ')"
mv tracks/dover/gone.txt tracks/dover/records.txt

# A place that cannot take the pages: refused before anything is shown or
# logged.
cp torvelin.txt before.txt
echo "a file" > taken
status=0
printf '\n\n\n' | "$program" --save-pages taken/shots > refused.txt 2> refused.err || status=$?
[ "$status" -ne 0 ] || fail "exit code 0 for an unusable directory"
grep -q "^torvelin: cannot save pages in 'taken/shots': " refused.err || fail "message: $(cat refused.err)"
[ ! -s refused.txt ] || fail "the report was shown: $(head -c 80 refused.txt)"
cmp before.txt torvelin.txt || fail "the log changed"
