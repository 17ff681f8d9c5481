#!/usr/bin/env bash
# torvelin-vga's command line speaks as torvelin-vga: its usage, its keys
# (the window's own, no suspend key), its refusals and its version line. None
# of these needs a display, so this runs without one.
# Usage: window_command_line_test.sh PROGRAM VERSION [EMULATOR...]
set -euo pipefail
program=$(realpath "$1")
version=$2
shift 2
emulator=("$@")  # Wine, for the Windows program
# shellcheck source=../support/shell_test.sh
. "$(dirname "$0")/../support/shell_test.sh"
# Windows ends the lines with CR LF; the texts are compared without.
run() {
  local status=0
  env -u DISPLAY -u WAYLAND_DISPLAY "${emulator[@]}" "$program" "$@" < /dev/null > "$work/out.txt" 2> "$work/errors.txt" \
    || status=$?
  sed -i 's/\r$//' "$work/out.txt" "$work/errors.txt"
  return $status
}
cd "$work"
mkdir here && cd here

run --help || fail "--help: exit status $?"
[ "$(head -n 1 ../out.txt)" = "Usage: torvelin-vga [OPTION]... [DIR]" ] || fail "--help begins $(head -n 1 ../out.txt)"
grep -q 'directory, torvelin-vga reads$' ../out.txt || fail "--help does not name torvelin-vga in its description"
grep -q 'in a window' ../out.txt || fail "--help does not say the report is shown in a window"
! grep -q 'standard output is not a terminal' ../out.txt || fail "--help promises plain text on standard output"
keys=$(sed -n '/^Keys:$/,/^$/p' ../out.txt)
for key in Enter Backspace Esc Pause Ctrl+NumLock Ctrl+Pause Ctrl+C Ctrl+PrtSc Alt F11; do
  grep -qF -- "$key" <<< "$keys" || fail "--help lists no $key among the keys: $keys"
done
# Keys that do nothing in the window: no suspend, no Ctrl+S or Ctrl+P.
! grep -qE 'Ctrl\+[SPZ]\b|suspend' <<< "$keys" || fail "--help lists a key the window does not have: $keys"
! awk 'length > 80' ../out.txt | grep -q . || fail "--help is wider than 80 columns: $(awk 'length > 80' ../out.txt)"
[ ! -s ../errors.txt ] || fail "--help: standard error has $(cat ../errors.txt)"

run -V || fail "-V: exit status $?"
[ "$(cat ../out.txt)" = "torvelin-vga $version" ] || fail "-V: '$(cat ../out.txt)', not 'torvelin-vga $version'"

# Refusals: one line in the program's own name, exit status 2 (1 for a
# directory that cannot be entered), nothing shown or created.
refused() {  # status, the whole line on standard error, arguments...
  local expected_status=$1 line=$2 status=0
  shift 2
  run "$@" || status=$?
  [ "$status" -eq "$expected_status" ] || fail "$*: exit status $status, not $expected_status"
  [ "$(cat ../errors.txt)" = "$line" ] || fail "$*: standard error: '$(cat ../errors.txt)', not '$line'"
  [ ! -s ../out.txt ] || fail "$*: standard output has $(cat ../out.txt)"
  [ -z "$(ls -A .)" ] || fail "$*: created $(ls -A .)"
}
refused 2 "torvelin-vga: unknown option '--bogus' (try 'torvelin-vga --help')" --bogus
refused 2 "torvelin-vga: unexpected argument 'stray' (try 'torvelin-vga --help')" stray
refused 2 "torvelin-vga: option '-C' needs a directory (try 'torvelin-vga --help')" -C
refused 1 "torvelin-vga: cannot enter directory '$work/missing': no such directory" -C "$work/missing"

# Without a display: the data commands that print still run; the report and
# the charts, which would wait in a window nobody sees, are refused before
# anything is made.
refused 1 "torvelin-vga: cannot read torvelin.txt: no such file" --history
if [ ${#emulator[@]} -eq 0 ]; then
  no_display="torvelin-vga: no display to open a window on (DISPLAY is not set); run torvelin in a terminal instead"
  refused 1 "$no_display" --save-pages shots
  refused 1 "$no_display" --history --chart charts
fi

echo "1 passed, 0 failed"
