#!/usr/bin/env bash
# The command line as a user meets it: without arguments the report exactly
# as before; --help and --version touch nothing; -C runs a game elsewhere;
# refusals and a directory that cannot be entered show one line on standard
# error and create nothing.
# Usage: command_line_test.sh PROGRAM SAMPLE-GAME EXPECTED-DIR VERSION [EMULATOR...]
set -euo pipefail
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
program=$(realpath "$1")
sample=$(realpath "$2")
expected=$(realpath "$3")  # the fixed-clock run's recorded screen text and log of the sample
version=$4
shift 4
emulator=("$@")  # Wine, for the Windows program
run() { "${emulator[@]}" "$program" "$@"; }
# shellcheck source=../support/shell_test.sh
. "$(dirname "$0")/../support/shell_test.sh"
mask_dates() { sed -E 's/[0-9]{2}-[0-9]{2}-[0-9]{4} [0-9]{2}:[0-9]{2}:[0-9]{2}/MM-DD-YYYY HH:MM:SS/' "$1"; }
# The run reads the real clock, the recording had a fixed one: the dates of
# both are masked.
same_as_expected() {  # what, file, expected file
  cmp -s <(mask_dates "$2") <(mask_dates "$3") || fail "$1 differs from $3: $(diff <(mask_dates "$2") <(mask_dates "$3") | head -n 5)"
}
empty_dir_or_fail() {  # what, directory
  [ -z "$(ls -A "$2")" ] || fail "$1 created $(ls -A "$2")"
}

copy_game "$sample" "$work/game"
mkdir "$work/elsewhere"
cd "$work/elsewhere"

# Without arguments: the report, byte for byte, in the starting directory.
(cd "$work/game" && printf '\n\n\n' | run > "$work/plain-screen.txt" 2> "$work/plain-errors.txt") \
  || fail "no arguments: exit status $?"
same_as_expected "no arguments: the screen" "$work/plain-screen.txt" "$expected/complete-screen.txt"
same_as_expected "no arguments: the log" "$work/game/torvelin.txt" "$expected/complete-log.txt"
[ ! -s "$work/plain-errors.txt" ] || fail "no arguments: standard error has $(cat "$work/plain-errors.txt")"

# -C DIR and its spellings: the same report, the log in DIR, nothing here.
for spelling in "-C ../game" "-C$work/game" "--directory $work/game" "--directory=$work/game"; do
  rm -f "$work/game/torvelin.txt"
  # shellcheck disable=SC2086  # the spelling is split into its words on purpose
  printf '\n\n\n' | run $spelling > "$work/screen.txt" || fail "$spelling: exit status $?"
  same_as_expected "$spelling: the screen" "$work/screen.txt" "$expected/complete-screen.txt"
  same_as_expected "$spelling: the log" "$work/game/torvelin.txt" "$expected/complete-log.txt"
  empty_dir_or_fail "$spelling" .
done

# A closed standard output is a write error for every command, as for the
# system's own tools: exit status 1 and one line on standard error.
for arguments in --help --version "--explain 0201:0102" "-C $work/game --records" "-C $work/game --history" \
  "-C $work/game"; do
  status=0
  # shellcheck disable=SC2086
  run $arguments < /dev/null >&- 2> "$work/errors.txt" || status=$?
  [ "$status" -eq 1 ] || fail "$arguments >&-: exit status $status"
  [ "$(tr -d '\r' < "$work/errors.txt")" = "torvelin: standard output refused the text" ] \
    || fail "$arguments >&-: standard error has $(cat "$work/errors.txt")"
done
rm -f "$work/game/torvelin.txt"

# --help and --version: standard output only, exit 0, nothing created, even
# when a directory is named too.
for arguments in -h --help "-C $work/game --help"; do
  # shellcheck disable=SC2086
  run $arguments < /dev/null > "$work/out.txt" 2> "$work/errors.txt" || fail "$arguments: exit status $?"
  head -n 1 "$work/out.txt" | grep -q '^Usage: torvelin ' || fail "$arguments: $(head -n 1 "$work/out.txt")"
  grep -q -- '--directory DIR' "$work/out.txt" || fail "$arguments: no -C in the usage"
  [ ! -s "$work/errors.txt" ] || fail "$arguments: standard error has $(cat "$work/errors.txt")"
  empty_dir_or_fail "$arguments" .
  [ ! -e "$work/game/torvelin.txt" ] || fail "$arguments: created the log in the game"
done
# The keys of a terminal, or of the Windows console (the emulator's), which
# has a Pause and a Break key and no suspend.
keys=$(sed -n '/^Keys:\r\?$/,/^\r\?$/p' "$work/out.txt")
if [ ${#emulator[@]} -gt 0 ]; then
  grep -q 'Ctrl+Break' <<< "$keys" || fail "--help: no Ctrl+Break among the Windows console's keys: $keys"
  ! grep -q 'Ctrl+Z' <<< "$keys" || fail "--help: Ctrl+Z among the Windows console's keys: $keys"
else
  grep -q 'Ctrl+Z' <<< "$keys" || fail "--help: no Ctrl+Z among the terminal's keys: $keys"
fi
for key in Enter Ctrl+C Ctrl+S Ctrl+P; do
  grep -qF "$key" <<< "$keys" || fail "--help: no $key among the keys: $keys"
done
! awk 'length > 80' "$work/out.txt" | grep -q . || fail "--help is wider than 80 columns"
version_line="torvelin $version"
[ ${#emulator[@]} -eq 0 ] || version_line+=$'\r'  # Windows' line end is CR LF
for arguments in -V --version; do
  out=$(run $arguments < /dev/null 2> "$work/errors.txt") || fail "$arguments: exit status $?"
  [ "$out" = "$version_line" ] || fail "$arguments: '$out', not 'torvelin $version'"
  [ ! -s "$work/errors.txt" ] || fail "$arguments: standard error has $(cat "$work/errors.txt")"
  empty_dir_or_fail "$arguments" .
done

# Ends before the report: exit status, nothing on standard output, one line
# on standard error that holds the given text, nothing created here or in the game.
ends_early() {  # status, text on standard error, arguments...
  local expected_status=$1 text=$2 status=0
  shift 2
  run "$@" < /dev/null > "$work/out.txt" 2> "$work/errors.txt" || status=$?
  [ "$status" -eq "$expected_status" ] || fail "$*: exit status $status, not $expected_status"
  [ ! -s "$work/out.txt" ] || fail "$*: standard output has $(cat -A "$work/out.txt" | head -n 3)"
  [ "$(wc -l < "$work/errors.txt")" -eq 1 ] || fail "$*: standard error: $(cat "$work/errors.txt")"
  grep -qF -- "$text" "$work/errors.txt" || fail "$*: standard error: $(cat "$work/errors.txt")"
  empty_dir_or_fail "$*" .
  [ ! -e "$work/game/torvelin.txt" ] || fail "$*: created the log in the game"
}
# --explain prints the guide's entry for an address, as the failure line
# shows it or in lower case, and creates nothing (its line ends aside).
for arguments in "--explain 0201:0102" "--explain=0201:0102" "--explain 0201:0102 -C $work/missing"; do
  out=$(run $arguments < /dev/null 2> "$work/errors.txt" | tr -d '\r') || fail "$arguments: exit status $?"
  head -n 1 <<<"$out" | grep -qx '0201:0102: Path not found, Path/File access error' || fail "$arguments: $out"
  # How to start in the game's folder, in the system's words.
  start_words="-C DIR"
  [ ${#emulator[@]} -eq 0 ] || start_words="drop that folder on the program"
  grep -qF -- "$start_words" <<<"$(tr '\n' ' ' <<<"$out")" || fail "$arguments: no word of $start_words: $out"
  [ ! -s "$work/errors.txt" ] || fail "$arguments: standard error has $(cat "$work/errors.txt")"
  empty_dir_or_fail "$arguments" .
done
[ "$(run --explain 010e:0405 < /dev/null)" = "$(run --explain 010E:0405 < /dev/null)" ] || fail "--explain: case matters"
ends_early 1 "'12:34' is not a failure address" --explain 12:34
ends_early 1 "no failure has the address 0201:FFFF" --explain 0201:ffff
ends_early 2 "'--explain' needs an address" --explain
# The page directory is made only once everything else is in order.
ends_early 1 "cannot enter directory '$work/missing'" --save-pages new/shots -C "$work/missing"
ends_early 2 "'--bogus'" --save-pages new/shots --bogus
ends_early 2 "'--bogus'" --bogus
ends_early 2 "'stray' (try 'torvelin --help')" stray
ends_early 2 "'-C' needs a directory" -C
ends_early 2 "'-x'" -C "$work/game" -x
ends_early 1 "'$work/missing'" -C "$work/missing"
touch "$work/a-file"
ends_early 1 "'$work/a-file'" --directory "$work/a-file"
# Each cause of a directory that cannot be entered in its own words, on
# every system.
ends_early 2 "option '-C' needs a directory, not an empty name" -C ""
ln -s loop "$work/loop"
ends_early 1 "cannot enter directory '$work/loop': too many levels of symbolic links" -C "$work/loop"
long_name=$(printf 'n%.0s' $(seq 300))
ends_early 1 "cannot enter directory '$long_name': file name too long" -C "$long_name"
if [ ${#emulator[@]} -gt 0 ]; then
  # A character no Windows name may hold.
  ends_early 1 "cannot enter directory 'a|b': invalid name" -C 'a|b'
fi

# A directory alone is where to run, as with -C: a folder dropped on the
# program. Its name may be any the system has, however far from ASCII.
copy_game "$sample" "$work/Rennen Ü"
directories=("$work/game" "$work/Rennen Ü")
[ ${#emulator[@]} -eq 0 ] || directories+=("$(winepath -w "$work/Rennen Ü" 2>/dev/null)")
for directory in "${directories[@]}"; do
  game="$work/Rennen Ü"
  [ "$directory" != "$work/game" ] || game="$work/game"
  for arguments in "-C|$directory" "$directory"; do
    rm -f "$work/game/torvelin.txt" "$work/Rennen Ü/torvelin.txt"
    IFS='|' read -r -a words <<< "$arguments"
    printf '\n\n\n' | run "${words[@]}" > "$work/screen.txt" || fail "${words[*]}: exit status $?"
    same_as_expected "${words[*]}: the screen" "$work/screen.txt" "$expected/complete-screen.txt"
    same_as_expected "${words[*]}: the log" "$game/torvelin.txt" "$expected/complete-log.txt"
    empty_dir_or_fail "${words[*]}" .
  done
done
rm -f "$work/game/torvelin.txt" "$work/Rennen Ü/torvelin.txt"
# A file dropped on the program: one of a game runs that game and says so,
# any other is refused with what to drop instead.
ends_early 2 "'$work/a-file' is a file, not a folder: " "$work/a-file"
for file in "$work/game/torvelin.txt" "$work/game/tracks/dover/records.txt"; do
  touch "$work/game/torvelin.txt"
  printf '\n\n\n' | run "$file" > "$work/screen.txt" 2> "$work/errors.txt" || fail "$file dropped: exit status $?"
  grep -qF "of the game in '$work/game': the report runs there" "$work/errors.txt" \
    || fail "$file dropped: standard error has $(cat "$work/errors.txt")"
  same_as_expected "$file dropped: the screen" "$work/screen.txt" "$expected/complete-screen.txt"
  same_as_expected "$file dropped: the log" "$work/game/torvelin.txt" "$expected/complete-log.txt"
  rm "$work/game/torvelin.txt"
done

# --watch started above the game's folder tells the run's words on standard
# error, the path whole, and names the game's folder; it goes on until
# stopped, and creates nothing.
mkdir -p "$work/above"
copy_game "$sample" "$work/above/Game"
(cd "$work/above" && exec "${emulator[@]}" "$program" --watch < /dev/null > "$work/watch-out.txt" 2> "$work/watch-errors.txt") &
watcher=$!
for _ in $(seq 150); do
  [ -s "$work/watch-errors.txt" ] && break
  sleep 0.1
done
kill "$watcher" 2> /dev/null || true
wait "$watcher" 2> /dev/null || true
above=$work/above
game=$work/above/Game
if [ ${#emulator[@]} -gt 0 ]; then
  above=$(winepath -w "$above")
  game=$(winepath -w "$game")
fi
separator=/
[ ${#emulator[@]} -eq 0 ] || separator='\'
line=$(tr -d '\r' < "$work/watch-errors.txt")
for words in "torvelin: $above${separator}tracks${separator}atlanta: Path not found; see torvelin --explain 0201:0102. " \
             "The game's folder is $game."; do
  grep -qF -- "$words" <<< "$line" || fail "--watch above the game: standard error has '$line', not '$words'"
done
[ "$(ls "$work/above")" = Game ] || fail "--watch above the game made $(ls "$work/above")"

# The manual names every option the usage names.
if [ ${#emulator[@]} -gt 0 ]; then
  manual=$(cat "$source_dir/packaging/windows/torvelin-manual.txt")
else
  manual=$(sed 's/\\-/-/g' "$source_dir/docs/torvelin.1")
fi
run --help < /dev/null | tr -d '\r' > "$work/usage.txt"
options=$(grep -oE '(^|[ ,])(--[a-z][a-z-]*|-[A-Za-z]|/\?)' "$work/usage.txt" | sed 's/^[ ,]//' | sort -u)
[ "$(wc -l <<< "$options")" -ge 12 ] || fail "the usage names only these options: $options"
for option in $options; do
  grep -qF -- "$option" <<< "$manual" || fail "the manual does not name $option, which --help names"
done
synopsis=$(sed -n '/SYNOPSIS/,/DESCRIPTION/p' <<< "$manual")
for option in --watch --no-log; do
  grep -qF -- "$option" <<< "$synopsis" || fail "the manual's synopsis has no $option: $synopsis"
done
ends_early 2 "unexpected argument '$work/game'" -C "$work/game" "$work/game"

if [ ${#emulator[@]} -gt 0 ]; then
  # Windows: /? and -? are the help; the help's lines end in CR LF, it names
  # the Windows console's keys and the README that comes with the program.
  for arguments in "/?" "-?" "--help"; do
    run "$arguments" < /dev/null > "$work/out.txt" 2> "$work/errors.txt" || fail "$arguments: exit status $?"
    head -n 1 "$work/out.txt" | grep -q '^Usage: torvelin ' || fail "$arguments: $(head -n 1 "$work/out.txt")"
    [ "$(grep -c $'\r$' "$work/out.txt")" -eq "$(wc -l < "$work/out.txt")" ] || fail "$arguments: a line ends without CR"
    for text in "README-Windows.txt" "Ctrl+Break" "Pause" "-h, --help, /?"; do
      grep -qF -- "$text" "$work/out.txt" || fail "$arguments: the help does not say $text"
    done
    ! grep -q 'torvelin(1)' "$work/out.txt" || fail "$arguments: the help points to torvelin(1)"
  done

  # --explain in Windows' words: a table of addresses, what each entry says
  # and what it never says; no suspend, which the console has not.
  while IFS='#' read -r address says never; do
    out=$(run --explain "$address" < /dev/null | tr -d '\r' | tr '\n' ' ') || fail "--explain $address: exit status $?"
    IFS=';' read -r -a wanted <<< "$says"
    for words in "${wanted[@]}"; do
      grep -qF -- "$words" <<< "$out" || fail "--explain $address does not say '$words': $out"
    done
    IFS=';' read -r -a unwanted <<< "$never"
    for words in "${unwanted[@]}"; do
      ! grep -qF -- "$words" <<< "$out" || fail "--explain $address says '$words': $out"
    done
  done <<'TABLE'
0201:0102#tracks\atlanta;drop that folder on the program;Security tab of its Properties#-C DIR;permissions;tracks/atlanta
010E:0405#(echo.&echo.&echo.) | torvelin.exe;not the console#printf;terminal
020A:040A#Ctrl+P switches it;Windows has a default printer#spooler;Linux
0308:0202#Read-only is ticked in its Properties;write-protected#mounted;a link
TABLE
  ends_early 1 "no failure has the address 020A:040D" --explain 020A:040D

  # Every text meant to be read ends its lines in CR LF, and holds no other CR.
  printf '\n\n\n' | run -C "$work/game" > /dev/null
  for arguments in "--records" "--records|--format|json" "--records|--format|csv" "--history" \
                   "--history|--format|json" "--explain|0201:0102" "--version"; do
    IFS='|' read -r -a words <<< "$arguments"
    run -C "$work/game" "${words[@]}" < /dev/null > "$work/out.txt" || fail "${words[*]}: exit status $?"
    lines=$(wc -l < "$work/out.txt")
    [ "$lines" -gt 0 ] && [ "$(grep -c $'\r$' "$work/out.txt")" -eq "$lines" ] \
      && [ "$(tr -cd '\r' < "$work/out.txt" | wc -c)" -eq "$lines" ] \
      || fail "${words[*]}: not every line ends in CR LF"
  done
  rm -f "$work/game/torvelin.txt"

  # cmd hands "C:\My Games\Game\" over as C:\My Games\Game": a backslash
  # before the closing quote keeps the quote. The folder typed is run, as -C
  # and alone.
  mkdir "$work/My Games"
  cp -r "$sample" "$work/My Games/Game"
  rm -f "$work/My Games/Game/torvelin.txt"
  folder=$(winepath -w "$work/My Games/Game")
  printf '\r\n\r\n\r\n' > "$work/answers.txt"
  for arguments in "-C \"$folder\\\"" "\"$folder\\\""; do
    printf '@"%s" %s < "%s" > "%s"\r\n@exit /b %%errorlevel%%\r\n' "$(winepath -w "$program")" "$arguments" \
      "$(winepath -w "$work/answers.txt")" "$(winepath -w "$work/screen.txt")" > "$work/run.bat"
    "${emulator[@]}" cmd /c "$(winepath -w "$work/run.bat")" < /dev/null > "$work/cmd.txt" 2>&1 \
      || fail "cmd: $arguments: exit status $?: $(cat "$work/cmd.txt")"
    same_as_expected "cmd: $arguments: the screen" "$work/screen.txt" "$expected/complete-screen.txt"
    same_as_expected "cmd: $arguments: the log" "$work/My Games/Game/torvelin.txt" "$expected/complete-log.txt"
    rm -f "$work/My Games/Game/torvelin.txt"
  done
  # An option after such a folder is part of its name: the words say what
  # to do instead, and nothing is made.
  for arguments in "\"$folder\\\" --records" "-C \"$folder\\\" --records"; do
    printf '@"%s" %s > "%s" 2> "%s"\r\n@exit /b %%errorlevel%%\r\n' "$(winepath -w "$program")" "$arguments" \
      "$(winepath -w "$work/screen.txt")" "$(winepath -w "$work/errors.txt")" > "$work/run.bat"
    status=0
    "${emulator[@]}" cmd /c "$(winepath -w "$work/run.bat")" < /dev/null > "$work/cmd.txt" 2>&1 || status=$?
    [ "$status" -eq 2 ] || fail "cmd: $arguments: exit status $status: $(cat "$work/cmd.txt" "$work/errors.txt")"
    grep -qF "Put the folder last, or leave off its last backslash: \"$folder\"" "$work/errors.txt" \
      || fail "cmd: $arguments: standard error has $(cat "$work/errors.txt")"
    [ ! -e "$work/My Games/Game/torvelin.txt" ] || fail "cmd: $arguments: the report ran"
  done
fi

echo "1 passed, 0 failed"
