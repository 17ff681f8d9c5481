#!/usr/bin/env bash
# Both programs' texts in a Windows console (Wine's, on a pseudo-terminal,
# in code page 850), read back from its cells: names with ü, é and 日本 in
# --records, --history and the lines on standard error show as those
# letters, the speeds stay in their column, and torvelin-vga.exe started
# from the console prints there.
# Usage: console_letters_test.sh PROGRAM WINDOW-PROGRAM CONSOLE-TEXT GAME EMULATOR...
set -euo pipefail
export LC_ALL=C.UTF-8
program=$1
window_program=$2
console_text=$3
sample=$(realpath "$4")
shift 4
emulator=("$@")
for tool in script winepath; do
  command -v "$tool" > /dev/null || { echo "SKIPPED: $tool is missing; this test did not run" >&2; exit 77; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL [$scenario]: $*" >&2; exit 1; }
windows_path() { winepath -w "$1" 2> /dev/null; }

# The sample with a German player at Atlanta and a French opponent at Bristol
# (code page 437 in the game's files), and a folder named in Japanese.
cp -r "$sample" "$work/game"
rm -f "$work/game/torvelin.txt"
sed -i 's/^PLRNM .*\r$/PLRNM J\x81rgen_M\x81ller\r/' "$work/game/tracks/atlanta/records.txt"
sed -i 's/^OPPNM .*\r$/OPPNM Ren\x82e_Dupr\x82\r/' "$work/game/tracks/bristol/records.txt"
mkdir "$work/日本"
printf '\n\n\n' | "${emulator[@]}" "$program" -C "$work/game" > /dev/null
game=$(windows_path "$work/game")
missing="$(windows_path "$work/日本")\\Jürgen"

shown() {  # expected status, program, arguments...: the console's text in $work/shown.txt
  local expected=$1 status=0 line=""
  shift
  for word in "${emulator[@]}" "$console_text" "$(windows_path "$work")\\shown.txt" "$@"; do
    line+=" '$word'"
  done
  rm -f "$work/shown.txt"
  script -qfec "$line" /dev/null > /dev/null < /dev/null || status=$?
  [ -f "$work/shown.txt" ] || fail "nothing was read back from the console (exit status $status)"
  [ "$status" -eq "$expected" ] || fail "exit status $status, not $expected: $(cat "$work/shown.txt")"
}
shows_line() {  # a line the console shows, whole
  grep -qxF -- "$1" "$work/shown.txt" || fail "the console does not show '$1' but: $(head -n 12 "$work/shown.txt")"
}
# The column of the speeds' point in the line holding `name`, in letters.
point_column() {
  local line
  line=$(grep -m 1 -F -- "$1" "$work/shown.txt") || fail "no line holds $1: $(head -n 12 "$work/shown.txt")"
  line=${line%.*}
  echo "${#line}"
}

for shown_by in "$program" "$window_program"; do
  name=$(basename "$shown_by" .exe)

  scenario="$name --records"
  shown 0 "$shown_by" -C "$game" --records
  shows_line ' 2  Bristol International Raceway   Renée Dupré                 123.3775 mph'
  [ "$(point_column 'Jürgen Müller')" -eq "$(point_column 'Charlotte Motor Speedway')" ] \
    || fail "Jürgen Müller's speed is out of its column: $(grep -F 'Jürgen' "$work/shown.txt")"

  scenario="$name --history"
  shown 0 "$shown_by" -C "$game" --history
  grep -qE '^  [0-9]{4}-[0-9]{2}-[0-9]{2} [0-9:]{8}  Jürgen Müller +175\.3291 mph$' "$work/shown.txt" \
    || fail "no history line of Jürgen Müller: $(head -n 12 "$work/shown.txt")"

  scenario="$name: a folder that cannot be entered, on standard error"
  shown 1 "$shown_by" -C "$missing"
  shows_line "$name: cannot enter directory '$missing': no such directory"

  scenario="$name: a usage error"
  shown 2 "$shown_by" --fahrt-für-fahrt
  shows_line "$name: unknown option '--fahrt-für-fahrt' (try '$name --help')"
done
echo "console letters passed"
