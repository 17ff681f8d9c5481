#!/usr/bin/env bash
# The whole program on a terminal: an 80 x 30 tmux pane, keys typed with
# send-keys, the screen read back with capture-pane. After every way out the
# terminal's settings must be as before and the alternate screen off.
set -euo pipefail
program=$(realpath "$1")
sample=$(realpath "$2")
# shellcheck source=../support/shell_test.sh
. "$(dirname "$0")/../support/shell_test.sh"

command -v tmux > /dev/null || fail "tmux is missing (scripts/install-deps.sh installs it)"
command -v dash > /dev/null || fail "dash is missing"

socket="$work/tmux.socket"
T() { tmux -S "$socket" "$@"; }
at_exit 'T kill-server 2> /dev/null'

passed=0
scenario=""
on_failure 'echo "--- screen:"; T capture-pane -p -t e2e 2> /dev/null'

cat > "$work/tmux.conf" <<'CONF'
set -g status off
set -g default-terminal screen
set -g history-limit 0
CONF

screen() { T capture-pane -p -t e2e; }
joined_screen() { T capture-pane -p -J -t e2e; }  # a line longer than the pane is one line
# The screen with its colours; the black background, set on every cell, is
# left out.
coloured_row() {
  T capture-pane -e -p -t e2e -S $(($1 - 1)) -E $(($1 - 1)) | sed -e 's/\x1b\[40m//g' -e 's/\x1b\[48;2;0;0;0m//g'
}
row() { screen | sed -n "${1}p"; }
alternate_on() { T display-message -p -t e2e '#{alternate_on}'; }

# Waits, a bounded time, until the pane shows a line matching the pattern.
screen_shows() { screen | grep -q -- "$1"; }
wait_for() { wait_until 15 "the screen to show $1" screen_shows "$1"; }
has_text() { [ -s "$1" ]; }
wait_for_file() { wait_until 15 "$1 to be written" has_text "$1"; }

type_line() { T send-keys -t e2e -l "$1"; T send-keys -t e2e Enter; }

# A fresh pane with a shell that neither edits lines nor puts the terminal's
# settings back itself, so what the program leaves behind shows.
begin() {
  scenario=$1
  T kill-session -t e2e 2> /dev/null || true
  rm -rf "$work/game" "$work"/before "$work"/after "$work"/rc "$work"/stopped
  copy_game "$sample" "$work/game"
  T -f "$work/tmux.conf" new-session -d -x 80 -y 30 -s e2e \
    "cd '$work/game' && env PS1='$ ' ENV= PATH='$work/bin:$PATH' ${2:-} dash -i"
  wait_for '^\$'
}

# Starts the program; its exit code and the settings after it land in files.
start_program() {
  type_line "stty -g > '$work/before'; '$program'; echo \$? > '$work/rc'; stty -g > '$work/after'; echo ENDED"
}

expect_clean_end() {
  local code=$1
  wait_for_file "$work/rc"
  wait_for '^ENDED'
  [ "$(cat "$work/rc")" = "$code" ] || fail "exit code $(cat "$work/rc"), expected $code"
  cmp -s "$work/before" "$work/after" || fail "terminal settings changed: $(cat "$work/before") -> $(cat "$work/after")"
  [ "$(alternate_on)" = 0 ] || fail "alternate screen still on"
}

# The program is the pane's shell's only child while it runs.
program_pid() {
  local shell child
  shell=$(T display-message -p -t e2e '#{pane_pid}')
  child=$(cat /proc/"$shell"/task/*/children 2> /dev/null | tr ' ' '\n' | grep -m 1 . || true)
  [ -n "$child" ] || fail "no program process"
  echo "$child"
}

pass() { passed=$((passed + 1)); echo "ok - $scenario"; }

mph_rows() { screen | grep -c ' mph$' || true; }

# ---------------------------------------------------------------------------
begin "three pages with their rows and colours" "COLORTERM="
start_program
wait_for '^Press <enter> to continue\.\.\.$'
[ "$(alternate_on)" = 1 ] || fail "not on the alternate screen"
[ "$(row 1)" = "$(printf '%066d' 0 | tr 0 '*')" ] || fail "row 1: $(row 1)"
row 2 | grep -q '^Best Player Lap Speeds as of [0-9][0-9]-[0-9][0-9]-[0-9]\{4\} [0-9][0-9]:[0-9][0-9]:[0-9][0-9]$' || fail "row 2"
[ "$(row 3)" = "" ] || fail "row 3 not empty"
[ "$(mph_rows)" = 16 ] || fail "$(mph_rows) rows on page 1"
row 4 | grep -q '^Player One            Atlanta Motor Speedway           *[0-9.]* mph$' || fail "row 4: $(row 4)"
[ "$(row 20)" = "$(printf '%066d' 0 | tr 0 '-')" ] || fail "row 20"
# The colours, in the terminal's 16: white separator, yellow header, grey rows.
coloured_row 1 | grep -q $'\e\\[97m\\*\\*\\*' || fail "row 1 not white: $(coloured_row 1 | cat -v)"
coloured_row 2 | grep -q $'\e\\[93mBest Player' || fail "row 2 not yellow"
coloured_row 4 | grep -q $'\e\\[37mPlayer One' || fail "row 4 not light grey"
coloured_row 21 | grep -q $'\e\\[97mPress <enter>' || fail "prompt not white"
T send-keys -t e2e Enter
wait_for '^Best Opponent Lap Speeds as of'
[ "$(row 1)" = "$(printf '%066d' 0 | tr 0 '-')" ] || fail "page 2 row 1"
[ "$(mph_rows)" = 16 ] || fail "$(mph_rows) rows on page 2"
screen | grep -q 'Best Player' && fail "page 1 not cleared"
T send-keys -t e2e Enter
wait_for '^Press <enter> to drop to the dull world of DOS\.\.\.$'
row 2 | grep -q '^Track Records         NOTE: These are NOT updated by the game\.$' || fail "page 3 header"
[ "$(mph_rows)" = 16 ] || fail "$(mph_rows) rows on page 3"
[ "$(row 20)" = "$(printf '%066d' 0 | tr 0 '*')" ] || fail "closing separator"
[ "$(row 21)" = "   NOTE: These results have been stored and appended to the file" ] || fail "closing note"
[ "$(row 24)" = "                            \`Torvelin'" ] || fail "banner title: $(row 24)"
coloured_row 24 | grep -q $'\e\\[92m' || fail "banner not light green"
[ "$(row 28)" = "Press <enter> to drop to the dull world of DOS..." ] || fail "final prompt row"
T send-keys -t e2e Enter
expect_clean_end 0
[ "$(wc -l < "$work/game/torvelin.txt")" = 63 ] || fail "log lines"
pass

# ---------------------------------------------------------------------------
begin "24-bit colour when COLORTERM says so" "COLORTERM=truecolor"
start_program
wait_for '^Press <enter> to continue\.\.\.$'
coloured_row 2 | grep -q $'\e\\[38;2;255;255;85mBest Player' || fail "header not in the palette's yellow: $(coloured_row 2 | cat -v)"
T send-keys -t e2e Enter Enter Enter
expect_clean_end 0
pass

# ---------------------------------------------------------------------------
begin "a prompt answered with editing keys, and with a comma"
start_program
wait_for '^Press <enter> to continue\.\.\.$'
T send-keys -t e2e -l "one,two"
T send-keys -t e2e Enter
wait_for '^Redo from start$'
[ "$(row 21)" = "Press <enter> to continue...one,two" ] || fail "entry row: $(row 21)"
[ "$(row 22)" = "Redo from start" ] || fail "redo row: $(row 22)"
[ "$(row 23)" = "Press <enter> to continue..." ] || fail "prompt again: $(row 23)"
T send-keys -t e2e -l "hello"
T send-keys -t e2e Home
T send-keys -t e2e -l "J"
T send-keys -t e2e End
T send-keys -t e2e -l ",x"
T send-keys -t e2e BSpace Left Delete
T send-keys -t e2e Home IC
T send-keys -t e2e -l "Y"
wait_for '^Press <enter> to continue\.\.\.YJello$'
T send-keys -t e2e C-End
wait_for '^Press <enter> to continue\.\.\.Y$'
T send-keys -t e2e Home C-End
T send-keys -t e2e -l ' "a,b"  '
wait_for '^Press <enter> to continue\.\.\. "a,b"$'
T send-keys -t e2e Enter
wait_for '^Best Opponent Lap Speeds as of'
screen | grep -q 'Redo' && fail "a quoted answer was refused"
T send-keys -t e2e Enter Enter
expect_clean_end 0
pass

# ---------------------------------------------------------------------------
# The bytes an rxvt sends, typed raw: Ctrl+Left, Ctrl+End, and the Linux
# console's F1, which must leave no letter.
begin "the keys of another terminal type" "TERM=rxvt-unicode"
start_program
wait_for '^Press <enter> to continue\.\.\.$'
T send-keys -t e2e -l "ab cd"
T send-keys -t e2e -H 1b 4f 64 1b 5b 38 5e 1b 5b 5b 41
T send-keys -t e2e -l "X"
wait_for '^Press <enter> to continue\.\.\.ab X$'
T send-keys -t e2e Enter Enter Enter
expect_clean_end 0
pass

# ---------------------------------------------------------------------------
begin "Enter typed ahead answers the next prompt"
start_program
T send-keys -t e2e Enter
wait_for '^Best Opponent Lap Speeds as of'
T send-keys -t e2e Enter Enter
expect_clean_end 0
pass

# ---------------------------------------------------------------------------
begin "Ctrl+C at a prompt, then a key"
start_program
wait_for '^Press <enter> to continue\.\.\.$'
T send-keys -t e2e -l "abc"
T send-keys -t e2e Left Left C-c
wait_for '^Press <enter> to continue\.\.\.abc\*Break\*$'
wait_for '^Hit any key to return to system$'
[ "$(row 22)" = "Hit any key to return to system" ] || fail "key prompt row: $(row 22)"
[ ! -e "$work/rc" ] || fail "ended before a key"
wait_for_input_wait "$(program_pid)"
T send-keys -t e2e -l "q"
expect_clean_end 0
[ "$(wc -l < "$work/game/torvelin.txt")" = 19 ] || fail "log after break: $(wc -l < "$work/game/torvelin.txt") lines"
pass

# ---------------------------------------------------------------------------
begin "Ctrl+Z gives the terminal back and fg redraws"
type_line "stty -g > '$work/before'"
type_line "'$program'"
wait_for '^Press <enter> to continue\.\.\.$'
T send-keys -t e2e -l "ab"
T send-keys -t e2e C-z
for _ in $(seq 1 50); do [ "$(alternate_on)" = 0 ] && break; sleep 0.1; done
[ "$(alternate_on)" = 0 ] || fail "alternate screen on while stopped"
type_line "stty -g > '$work/stopped'"
wait_for_file "$work/stopped"
cmp -s "$work/before" "$work/stopped" || fail "settings while stopped: $(cat "$work/stopped")"
type_line "fg"
wait_for '^Press <enter> to continue\.\.\.ab$'
[ "$(alternate_on)" = 1 ] || fail "fg did not take the screen again"
[ "$(mph_rows)" = 16 ] || fail "page not redrawn after fg"
T send-keys -t e2e Enter Enter Enter
wait_for '^\$$'
type_line "stty -g > '$work/after'; echo \$? > '$work/rc'; echo ENDED"
expect_clean_end 0
pass

# ---------------------------------------------------------------------------
begin "SIGTERM at a prompt"
start_program
wait_for '^Press <enter> to continue\.\.\.$'
kill -TERM "$(program_pid)"
expect_clean_end 143
[ "$(wc -l < "$work/game/torvelin.txt")" = 19 ] || fail "log after SIGTERM"
pass

# Every signal that would end the program ends it as SIGTERM does.
for signal in USR1 USR2 ALRM VTALRM PROF XCPU; do
  begin "SIG$signal at a prompt gives the terminal back"
  start_program
  wait_for '^Press <enter> to continue\.\.\.$'
  kill "-$signal" "$(program_pid)"
  expected=$((128 + $(kill -l "$signal")))
  expect_clean_end "$expected"
  [ "$(wc -l < "$work/game/torvelin.txt")" = 19 ] || fail "log after SIG$signal"
  pass
done

# ---------------------------------------------------------------------------
begin "SIGINT is the Break key: *Break* at a prompt"
start_program
wait_for '^Press <enter> to continue\.\.\.$'
T send-keys -t e2e -l "xy"
kill -INT "$(program_pid)"
wait_for '^Press <enter> to continue\.\.\.xy\*Break\*$'
wait_for '^Hit any key to return to system$'
wait_for_input_wait "$(program_pid)"
T send-keys -t e2e Enter
expect_clean_end 0
pass

# ---------------------------------------------------------------------------
begin "a crash signal still gives the terminal back"
start_program
wait_for '^Press <enter> to continue\.\.\.$'
kill -SEGV "$(program_pid)"
expect_clean_end 139
pass

# ---------------------------------------------------------------------------
begin "the pause key holds a prompt until the next key, which is dropped"
start_program
wait_for '^Press <enter> to continue\.\.\.$'
T send-keys -t e2e C-s Enter
sleep 0.4
screen | grep -q '^Best Player' || fail "the key that ended the pause was not dropped"
T send-keys -t e2e Enter
wait_for '^Best Opponent Lap Speeds as of'
T send-keys -t e2e Enter Enter
expect_clean_end 0
pass

# ---------------------------------------------------------------------------
begin "a smaller terminal shows the part holding the cursor, and a resize redraws"
start_program
wait_for '^Press <enter> to continue\.\.\.$'
T resize-window -t e2e -x 60 -y 20
# The prompt is on screen row 21: rows 2 to 21 are shown, 60 columns wide.
wait_for '^Best Player Lap Speeds as of'
row 1 | grep -q '^Best Player Lap Speeds' || fail "top row: $(row 1)"
[ "$(row 20)" = "Press <enter> to continue..." ] || fail "bottom row: $(row 20)"
[ "$(row 3)" = "Player One            Atlanta Motor Speedway          175.32" ] || fail "cut row: $(row 3)"
T resize-window -t e2e -x 80 -y 30
wait_for '^\*\*\*\*\*\*'
[ "$(row 21)" = "Press <enter> to continue..." ] || fail "not redrawn at full size"
T send-keys -t e2e Enter Enter Enter
expect_clean_end 0
pass

# ---------------------------------------------------------------------------
begin "standard input not a terminal: the screen shows, prompts read the input"
type_line "stty -g > '$work/before'; (printf 'a,b\\n'; sleep 1; printf '\\n\\n\\n') | '$program'; echo \$? > '$work/rc'; stty -g > '$work/after'; echo ENDED"
wait_for '^Redo from start$'
[ "$(row 21)" = "Press <enter> to continue..." ] || fail "answer echoed: $(row 21)"
[ "$(alternate_on)" = 1 ] || fail "not on the alternate screen"
expect_clean_end 0
[ "$(wc -l < "$work/game/torvelin.txt")" = 63 ] || fail "log lines"
pass

begin "standard input not a terminal and ended: no key wait"
type_line "stty -g > '$work/before'; '$program' < /dev/null; echo \$? > '$work/rc'; stty -g > '$work/after'; echo ENDED"
expect_clean_end 0
[ "$(wc -l < "$work/game/torvelin.txt")" = 19 ] || fail "log lines"
# The failure line left with the alternate screen; it is written once more
# on the normal screen, where it stays.
screen | grep -q '^Input past end of file in line 16 of module TORVELIN at address 010E:0408$' || fail "the failure line vanished"
# Standard error is the terminal: below it, what to run to learn more and
# the gist of what to check.
joined_screen | grep -qxF "torvelin: Input past end of file; see torvelin --explain 010E:0408. Standard input is not the terminal, and it ended before this prompt was answered." \
  || fail "no line on standard error"
pass

begin "started outside the game: the failure names the track directory it used"
rm -rf "$work/elsewhere"; mkdir "$work/elsewhere"
type_line "cd '$work/elsewhere'; stty -g > '$work/before'; '$program' 2> '$work/errors'; '$program' < /dev/null; echo \$? > '$work/rc'; stty -g > '$work/after'; echo ENDED"
wait_for '^Hit any key to return to system$'
wait_for_input_wait "$(program_pid)"
T send-keys -t e2e -l "q"
expect_clean_end 0
# Redirected, standard error has nothing; on the terminal it has one line.
[ ! -s "$work/errors" ] || fail "standard error, redirected, has: $(cat "$work/errors")"
[ "$(screen | grep -c '^torvelin: ')" = 1 ] || fail "not one line on standard error"
joined_screen | grep -qxF "torvelin: tracks/atlanta: Path not found; see torvelin --explain 0201:0102. Path not found at the first track (line 1) means the program was not started in the game's folder, the one that holds tracks: start it there, or name the folder with -C DIR." \
  || fail "the failure on standard error"
pass

# ---------------------------------------------------------------------------
begin "terminal controls in a driver name are shown as glyphs"
printf 'TRKNM Geoff_Labonne\r\nTRKTM 30871\r\nPLRNM Evil\033[2J\233\007Name\r\nPLRTM 31968\r\nRACES 15\r\nWINS  0\r\nPOLES 0\r\nOPPTM 31647\r\nOPPNM Mark_Shepard\r\n' \
  > "$work/game/tracks/atlanta/records.txt"
start_program
wait_for '^Press <enter> to continue\.\.\.$'
[ "$(row 1)" = "$(printf '%066d' 0 | tr 0 '*')" ] || fail "the screen was cleared by a name"
# ESC and 0x9B as their glyphs; the bell sounds and takes no cell.
row 4 | grep -q '^Evil←\[2J¢Name         Atlanta Motor Speedway  ' || fail "row 4: $(row 4)"
T send-keys -t e2e Enter Enter Enter
expect_clean_end 0
pass

# ---------------------------------------------------------------------------
# What the program sends, byte for byte, from here on.
record_output() { T pipe-pane -O -t e2e "cat > '$work/sent'"; }

begin "a dumb terminal gets plain text without escape codes" "TERM=dumb"
record_output
printf 'TRKNM Geoff_Labonne\r\nTRKTM 30871\r\nPLRNM Evil\033[2J\r\nPLRTM 31968\r\nRACES 15\r\nWINS  0\r\nPOLES 0\r\nOPPTM 31647\r\nOPPNM Mark_Shepard\r\n' \
  > "$work/game/tracks/atlanta/records.txt"
start_program
wait_for '^Press <enter> to continue\.\.\.$'
[ "$(alternate_on)" = 0 ] || fail "the alternate screen was taken"
T send-keys -t e2e Enter
wait_for '^Best Opponent Lap Speeds as of'
T send-keys -t e2e Enter
wait_for '^Press <enter> to drop to the dull world of DOS\.\.\.$'
T send-keys -t e2e Enter
expect_clean_end 0
grep -q 'Evil←\[2J' "$work/sent" || fail "the escape in a name not shown as its glyph"
grep -q $'\e' "$work/sent" && fail "escape codes sent: $(grep -a -m 1 $'\e' "$work/sent" | cat -v)"
pass

# A legacy 8-bit locale: the glyphs in its character set, "?" where it has
# none. Few systems have such a locale; one is built for the test.
mkdir -p "$work/locales"
localedef -i de_DE -f ISO-8859-1 "$work/locales/de_DE.ISO-8859-1" 2> /dev/null || [ $? -eq 1 ] || fail "localedef"
begin "an 8-bit locale gets its own character set" "LOCPATH='$work/locales' LC_ALL=de_DE.ISO-8859-1"
record_output
printf 'TRKNM Geoff_Labonne\r\nTRKTM 30871\r\nPLRNM Ren\202_\260\r\nPLRTM 31968\r\nRACES 15\r\nWINS  0\r\nPOLES 0\r\nOPPTM 31647\r\nOPPNM Mark_Shepard\r\n' \
  > "$work/game/tracks/atlanta/records.txt"
start_program
wait_for '^Press <enter> to continue\.\.\.$'
T send-keys -t e2e Enter Enter Enter
expect_clean_end 0
# é as its byte in ISO-8859-1; the next cell is placed on its own.
LC_ALL=C grep -a -q $'Ren\xe9\e\\[4;5H ?' "$work/sent" || fail "not in ISO-8859-1: $(LC_ALL=C grep -a -o 'Ren.........' "$work/sent" | od -c | head -3)"
LC_ALL=C grep -a -q $'\xc3\xa9' "$work/sent" && fail "UTF-8 sent to an ISO-8859-1 terminal"
pass

# ---------------------------------------------------------------------------
mkdir -p "$work/bin"
printf '#!/bin/sh\ncat > "%s/printed"\n' "$work" > "$work/bin/lpr"
chmod +x "$work/bin/lpr"
begin "Ctrl+P echoes the screen text to the print spooler"
start_program
wait_for '^Press <enter> to continue\.\.\.$'
T send-keys -t e2e C-p Enter
wait_for '^Best Opponent Lap Speeds as of'
T send-keys -t e2e C-p Enter Enter
expect_clean_end 0
wait_for_file "$work/printed"
grep -q $'^Best Opponent Lap Speeds as of .*\r$' "$work/printed" || fail "page 2 not printed"
grep -q 'Best Player' "$work/printed" && fail "printed before echo was on"
grep -q 'Track Records' "$work/printed" && fail "printed after echo was off"
pass

begin "Ctrl+P echoes typed keys as they are drawn"
rm -f "$work/printed"
start_program
wait_for '^Press <enter> to continue\.\.\.$'
T send-keys -t e2e C-p
T send-keys -t e2e -l "ab"
T send-keys -t e2e C-c
wait_for '^Hit any key to return to system$'
wait_for_input_wait "$(program_pid)"
T send-keys -t e2e -l "q"
expect_clean_end 0
wait_for_file "$work/printed"
grep -q '^ab\*Break\*' "$work/printed" || fail "typed keys not printed before *Break*: $(cat -v "$work/printed")"
pass

# Not executable: the spooler cannot be started.
rm -f "$work/bin/lpr"
printf '#!/bin/sh\ncat > /dev/null\n' > "$work/bin/lpr"
chmod -x "$work/bin/lpr"
begin "a spooler that cannot be started is a device error"
start_program
wait_for '^Press <enter> to continue\.\.\.$'
T send-keys -t e2e C-p Enter
wait_for '^Device I/O error in line 16 of module TORVELIN at address [0-9A-F]\{4\}:[0-9A-F]\{4\}$'
# Page 2 stops at its first character, the one the printer could not take.
[ "$(row 1)" = "-" ] || fail "text drawn past the printer's failure: $(row 1)"
wait_for '^Hit any key to return to system$'
wait_for_input_wait "$(program_pid)"
T send-keys -t e2e -l "q"
expect_clean_end 0
pass

printf '#!/bin/sh\nexit 1\n' > "$work/bin/lpr"
chmod +x "$work/bin/lpr"
begin "a spooler that refuses the text is a device error"
start_program
wait_for '^Press <enter> to continue\.\.\.$'
T send-keys -t e2e C-p
# The spooler starts with the echo, and is gone again by the first text.
spooler_gone() {  # the program's pid
  local child
  for child in $(cat /proc/"$1"/task/*/children 2> /dev/null); do
    [ "$(cut -d' ' -f3 "/proc/$child/stat" 2> /dev/null)" = Z ] || return 1
  done
}
spooler_started() { [ -n "$(cat /proc/"$1"/task/*/children 2> /dev/null)" ]; }
pid=$(program_pid)
wait_until 15 "the spooler to start" spooler_started "$pid"
wait_until 15 "the spooler to end" spooler_gone "$pid"
T send-keys -t e2e Enter
wait_for '^Device I/O error in line 16 of module TORVELIN at address'
wait_for '^Hit any key to return to system$'
wait_for_input_wait "$(program_pid)"
T send-keys -t e2e -l "q"
expect_clean_end 0
pass

begin "a league's pages, the standings first, until Ctrl+C at a prompt"
for player in Ada_Invented Bo_Sample; do
  copy_game "$sample" "$work/league/$player"
  sed -i "s/^PLRNM .*/PLRNM $player\r/" "$work/league/$player"/tracks/*/records.txt
done
sed -i 's/^PLRTM .*/PLRTM 30000\r/' "$work/league/Bo_Sample"/tracks/*/records.txt
type_line "stty -g > '$work/before'; '$program' --league '$work/league'; echo \$? > '$work/rc'; stty -g > '$work/after'; echo ENDED"
wait_for '^Press <enter> to continue\.\.\.$'
[ "$(alternate_on)" = 1 ] || fail "not on the alternate screen"
[ "$(row 1)" = "$(printf '%066d' 0 | tr 0 '*')" ] || fail "row 1: $(row 1)"
[ "$(row 2)" = "League: Standings of 2 players" ] || fail "row 2: $(row 2)"
row 5 | grep -q '^     1  Bo Sample  *9  *23  *16$' || fail "row 5: $(row 5)"
coloured_row 2 | grep -q $'\e\\[93mLeague' || fail "title not yellow"
coloured_row 4 | grep -q $'\e\\[96mplace' || fail "heads not light cyan: $(coloured_row 4 | cat -v)"
coloured_row 5 | grep -q $'\e\\[37m1  Bo' || fail "rows not light grey"
T send-keys -t e2e Enter
wait_for '^Atlanta Motor Speedway$'
screen | grep -q 'Standings' && fail "the standings' page not cleared"
screen | grep -q '^     2  Ada Invented  *[0-9]* *[0-9.]* *-[0-9.]* *+[0-9.]*$' || fail "no gaps on the tracks' page"
T send-keys -t e2e C-c
expect_clean_end 0
pass

echo "$passed passed, 0 failed"
