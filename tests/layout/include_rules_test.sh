#!/usr/bin/env bash
# The source tree's layering, checked on every test run:
# - each folder includes only itself and the folders below it, in this order:
#   platform (interfaces) < vocabulary < speed < records < report < screen
#   < console, log, command_line < data (the records and their history as
#   data) < league (players side by side) < watch (the records shown live)
#   < vga (the page, its images and the window) < archive (zips, minizip)
#   < workbook (xlsx, libxlsxwriter)
#   < program (the composition)
#   (a platform implementation folder includes only the interfaces and itself,
#   and its files are named <service>_<system>);
# - no POSIX header, errno name or signal name outside src/platform/posix/;
# - no Windows header outside src/platform/windows/;
# - no emscripten header outside src/platform/web/ and the page's display,
#   which names what the page calls.
# - docs/architecture.md names the same rooms, with the same ranks.
# Usage: include_rules_test.sh SOURCE-ROOT
set -uo pipefail
src=${1:?source root}/src
status=0
complain() { echo "$1"; status=1; }

rank() {
  case $1 in
    platform) echo 0 ;; vocabulary) echo 10 ;; speed) echo 20 ;; records) echo 30 ;;
    report) echo 40 ;; screen) echo 45 ;; console | log | command_line) echo 50 ;; data) echo 55 ;; league) echo 56 ;;
    watch) echo 58 ;; vga) echo 60 ;; archive) echo 62 ;; workbook) echo 64 ;;
    program) echo 70 ;; *) echo 99 ;;
  esac
}

while IFS= read -r file; do
  relative=${file#"$src"/}
  case $relative in
    platform/posix/* | platform/windows/* | platform/web/*)
      folder=implementation
      system=${relative#platform/}; system=${system%%/*}
      case ${relative##*/} in
        *_"$system".h | *_"$system".cpp | CMakeLists.txt) ;;
        *) complain "$relative: a platform file is named <service>_$system" ;;
      esac ;;
    */*) folder=${relative%%/*} ;;
    *) folder=loose ;;
  esac
  [ "$folder" != implementation ] && [ "$(rank "$folder")" = 99 ] && complain "$relative: every source lives in one of the known folders"
  while IFS= read -r included; do
    target=${included%%/*}
    [ "$target" = "$included" ] && continue  # an implementation's own header
    if [ "$folder" = implementation ]; then
      [ "$target" = platform ] || complain "$relative includes $included: an implementation includes only platform/"
      continue
    fi
    case $included in
      platform/posix/* | platform/windows/* | platform/web/*) complain "$relative includes $included: implementations are private" ;;
    esac
    [ "$(rank "$target")" -le "$(rank "$folder")" ] || complain "$relative includes $included: includes run downward"
  done < <(sed -n 's/^#include "\([^"]*\)".*/\1/p' "$file")
done < <(find "$src" -name '*.h' -o -name '*.cpp')

posix_headers='unistd\.h|fcntl\.h|sys/[a-z_]+\.h|signal\.h|csignal|cerrno|errno\.h|termios\.h|poll\.h|dirent\.h|spawn\.h|pthread\.h|langinfo\.h|iconv\.h|term\.h|curses\.h'
errno_or_signal='\b(E(NOENT|NOTDIR|ACCES|PERM|BUSY|TXTBSY|AGAIN|WOULDBLOCK|EXIST|ISDIR|NOSPC|DQUOT|IO|INTR|BADF|MFILE|NFILE|FBIG|NOLCK|PIPE|ROFS)|SIG(INT|TERM|HUP|QUIT|TSTP|WINCH|PIPE|USR1|USR2|ALRM|XFSZ|XCPU|KILL|CONT))\b'
windows_headers='windows\.h|winspool\.h|winbase\.h|wincon\.h|winuser\.h|io\.h|fcntl\.h.*_O_BINARY'
outside_posix=$(find "$src" \( -name '*.h' -o -name '*.cpp' \) -not -path "$src/platform/posix/*")
outside_windows=$(find "$src" \( -name '*.h' -o -name '*.cpp' \) -not -path "$src/platform/windows/*")
# shellcheck disable=SC2086
grep -nE "^#include <($posix_headers)>" $outside_posix && complain "POSIX headers outside src/platform/posix/"
# shellcheck disable=SC2086
grep -nE "$errno_or_signal" $outside_posix && complain "errno or signal names outside src/platform/posix/"
# shellcheck disable=SC2086
grep -niE "^#include <($windows_headers)>" $outside_windows && complain "Windows headers outside src/platform/windows/"

outside_web=$(find "$src" \( -name '*.h' -o -name '*.cpp' \) -not -path "$src/platform/web/*" -not -path "$src/program/page_program.cpp")
# shellcheck disable=SC2086
grep -nE "^#include <emscripten(/[a-z_]+)?\.h>" $outside_web && complain "emscripten headers outside src/platform/web/"

# The architecture guide's table of rooms names the same rooms with the same
# ranks as this test, and every folder of src/.
architecture=${1}/docs/architecture.md
for room in $(find "$src" -mindepth 1 -maxdepth 1 -type d -printf '%f\n' | sort); do
  grep -qE "^\| $(rank "$room") \| \`$room\` \|" "$architecture" ||
    complain "docs/architecture.md: the room $room of rank $(rank "$room") is not in its table"
done
while IFS= read -r room; do
  [ -d "$src/$room" ] || complain "docs/architecture.md names a room $room that src/ does not have"
done < <(sed -n 's/^| [0-9]* | `\([a-z_]*\)` |.*/\1/p' "$architecture")

[ $status -eq 0 ] && echo "layering holds"
exit $status
