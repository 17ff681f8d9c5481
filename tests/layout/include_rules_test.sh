#!/usr/bin/env bash
# The source tree's layering, checked on every test run against the rooms
# and ranks of src/rooms.txt:
# - src/rooms.txt names every folder of src/ once, lowest rank first;
# - each room's C++ includes only itself and rooms of lower rank, so rooms of
#   one rank know nothing of each other (a platform implementation folder
#   includes only the interfaces and itself, and its files are named
#   <service>_<system>);
# - each room's libraries link exactly the rooms its files include: a link
#   no include needs is as much a fault as an include without its link;
# - each room's scripts import (import or export ... from, import()) only
#   its own scripts and those of lower rooms; the page's platform scripts
#   import only each other;
# - no POSIX header, errno name or signal name outside src/platform/posix/,
#   and no Linux-only header there outside its *_linux files;
# - no Windows header outside src/platform/windows/;
# - no emscripten header outside src/platform/web/ and the page's display,
#   which names what the page calls;
# - docs/architecture.md's table of rooms is src/rooms.txt's list.
# Usage: include_rules_test.sh SOURCE-ROOT
set -uo pipefail
root=${1:?source root}
src=$root/src
status=0
complain() { echo "$1"; status=1; }

# The rooms, their ranks and purposes, in the order of the list.
declare -A rank_of purpose_of
rooms=()
previous_rank=-1
while read -r rank room purpose; do
  case $rank in '' | '#'*) continue ;; esac
  if ! [[ $rank =~ ^[0-9]+$ && $room =~ ^[a-z_]+$ ]]; then
    complain "src/rooms.txt: \"$rank $room\" is no rank and room"
    continue
  fi
  [ -n "${rank_of[$room]:-}" ] && complain "src/rooms.txt names $room twice"
  [ "$rank" -lt "$previous_rank" ] && complain "src/rooms.txt: $room comes after a room of higher rank"
  [ -d "$src/$room" ] || { complain "src/rooms.txt names a room $room that src/ does not have"; continue; }
  rank_of[$room]=$rank
  purpose_of[$room]=$purpose
  rooms+=("$room")
  previous_rank=$rank
done <"$src/rooms.txt"
while IFS= read -r folder; do
  [ -n "${rank_of[$folder]:-}" ] || complain "src/$folder: every folder of src/ is a room that src/rooms.txt ranks"
done < <(find "$src" -mindepth 1 -maxdepth 1 -type d -printf '%f\n' | sort)

# A room may use itself and any room of lower rank.
may_use() { [ "$1" = "$2" ] || [ "${rank_of[$2]:-99}" -lt "${rank_of[$1]:-0}" ]; }

# What each room's files include, as " room room ...".
declare -A includes_of
while IFS= read -r file; do
  relative=${file#"$src"/}
  case $relative in
    */*) folder=${relative%%/*} ;;
    *) complain "src/$relative: every source lives in a room"; continue ;;
  esac
  implementation=false
  case $relative in
    platform/posix/* | platform/windows/* | platform/web/*)
      implementation=true
      system=${relative#platform/}; system=${system%%/*}
      # A POSIX file that only Linux has is named for Linux.
      [ "$system" = posix ] && systems='posix|linux' || systems=$system
      [[ ${relative##*/} =~ _($systems)\.(h|cpp)$ ]] ||
        complain "$relative: a platform file is named <service>_<system> for $systems" ;;
  esac
  [ -n "${rank_of[$folder]:-}" ] || continue  # told above
  while IFS= read -r included; do
    target=${included%%/*}
    [ "$target" = "$included" ] && continue  # an implementation's own header
    if $implementation; then
      [ "$target" = platform ] || complain "$relative includes $included: an implementation includes only platform/"
      continue
    fi
    case $included in
      platform/posix/* | platform/windows/* | platform/web/*) complain "$relative includes $included: implementations are private" ;;
    esac
    may_use "$folder" "$target" || complain "$relative includes $included: includes run to lower ranks only"
    [ "$target" = "$folder" ] || includes_of[$folder]+=" $target"
  done < <(sed -n 's/^#include "\([^"]*\)".*/\1/p' "$file")
done < <(find "$src" -name '*.h' -o -name '*.cpp')

# The libraries each room's build files make, and the rooms each room links.
# A call is read whole, across lines; its arguments hold no parentheses.
cmake_calls() {
  awk '{ sub(/#.*/, "") }
       open { call = call " " $0; if (index($0, ")")) { print call; open = 0 }; next }
       /^[ \t]*(add_library|add_executable|target_link_libraries)[ \t]*\(/ {
         call = $0; if (index($0, ")")) print call; else open = 1 }' "$@" |
    sed 's/[()]/ /g'
}
declare -A room_of_target links_of
for room in "${rooms[@]}"; do
  while read -r command target _; do
    [ "$command" = target_link_libraries ] || room_of_target[$target]=$room
  done < <(find "$src/$room" \( -name CMakeLists.txt -o -name '*.cmake' \) -exec cat {} + | cmake_calls /dev/stdin)
done
while read -r _ target _; do room_of_target[$target]=none; done < <(cmake_calls "$src/CMakeLists.txt")
for room in "${rooms[@]}"; do
  while read -r command _ linked; do
    [ "$command" = target_link_libraries ] || continue
    while IFS= read -r library; do
      case ${room_of_target[$library]:-} in
        '') ;;  # the build's own, outside the rooms
        none) complain "src/$room links $library, which is no room's: link the rooms it includes" ;;
        "$room") ;;
        *) links_of[$room]+=" ${room_of_target[$library]}" ;;
      esac
    done < <(grep -oE 'torvelin_[a-z0-9_]+' <<<"$linked")
  done < <(find "$src/$room" \( -name CMakeLists.txt -o -name '*.cmake' \) -exec cat {} + | cmake_calls /dev/stdin)
done
as_set() { tr ' ' '\n' <<<"$1" | sed '/^$/d' | sort -u; }
for room in "${rooms[@]}"; do
  while IFS= read -r linked; do
    complain "src/$room links the room $linked, which none of its files includes"
  done < <(comm -13 <(as_set "${includes_of[$room]:-}") <(as_set "${links_of[$room]:-}"))
  while IFS= read -r included; do
    complain "src/$room includes $included/ but links none of its libraries"
  done < <(comm -23 <(as_set "${includes_of[$room]:-}") <(as_set "${links_of[$room]:-}"))
done

# The scripts' imports. A path that reaches no script of src/ where the
# script lies is looked for by name, as the site may put scripts side by
# side; one found nowhere is made by the build beside the page (the
# program's module), and so the program's.
scripts=$(find "$src" -name '*.js' -o -name '*.mjs')
imported_paths() {
  perl -0777 -ne 'while (/\b(?:import|export)\b[\s\w{},*\$]*?\bfrom\s*(["\x27])([^"\x27]+)\1|\bimport\s*\(\s*(["\x27])([^"\x27]+)\3|\bimport\s*(["\x27])([^"\x27]+)\5/g) {
    print((defined $2 ? $2 : defined $4 ? $4 : $6), "\n") }' "$1"
}
for file in $scripts; do
  relative=${file#"$src"/}
  folder=${relative%%/*}
  while IFS= read -r path; do
    case $path in
      ./* | ../*) ;;
      *) complain "$relative imports $path: the page's scripts import only the page's own files, by relative path"; continue ;;
    esac
    found=$(realpath -m "$(dirname "$file")/$path")
    if [ ! -f "$found" ] || [ "${found#"$src"/}" = "$found" ]; then
      found=$(grep -E "/${path##*/}\$" <<<"$scripts")
      [ "$(grep -c . <<<"$found")" -gt 1 ] && { complain "$relative imports $path, which more than one script is named"; continue; }
    fi
    imported=${found#"$src"/}
    [ -n "$found" ] || imported=program/${path##*/}
    case $relative in
      platform/*/*)
        [ "${imported%/*}" = "${relative%/*}" ] ||
          complain "$relative imports $imported: the page's platform imports only its own scripts" ;;
      *) may_use "$folder" "${imported%%/*}" || complain "$relative imports $imported: imports run to lower ranks only" ;;
    esac
  done < <(imported_paths "$file")
done

posix_headers='unistd\.h|fcntl\.h|sys/[a-z_]+\.h|signal\.h|csignal|cerrno|errno\.h|termios\.h|poll\.h|dirent\.h|spawn\.h|pthread\.h|langinfo\.h|iconv\.h|term\.h|curses\.h'
errno_or_signal='\b(E(NOENT|NOTDIR|ACCES|PERM|BUSY|TXTBSY|AGAIN|WOULDBLOCK|EXIST|ISDIR|NOSPC|DQUOT|IO|INTR|BADF|MFILE|NFILE|FBIG|NOLCK|PIPE|ROFS)|SIG(INT|TERM|HUP|QUIT|TSTP|WINCH|PIPE|USR1|USR2|ALRM|XFSZ|XCPU|KILL|CONT))\b'
linux_headers='linux/[a-z_/]+\.h|sys/(inotify|vfs|statfs|epoll|signalfd|eventfd|timerfd|prctl|sendfile|sysinfo|syscall)\.h|mntent\.h'
windows_headers='windows\.h|winspool\.h|winbase\.h|wincon\.h|winuser\.h|io\.h|fcntl\.h.*_O_BINARY'
outside_posix=$(find "$src" \( -name '*.h' -o -name '*.cpp' \) -not -path "$src/platform/posix/*")
posix_not_linux=$(find "$src/platform/posix" \( -name '*.h' -o -name '*.cpp' \) -not -name '*_linux.*')
outside_windows=$(find "$src" \( -name '*.h' -o -name '*.cpp' \) -not -path "$src/platform/windows/*")
# shellcheck disable=SC2086
grep -nE "^#include <($posix_headers)>" $outside_posix && complain "POSIX headers outside src/platform/posix/"
# shellcheck disable=SC2086
grep -nE "$errno_or_signal" $outside_posix && complain "errno or signal names outside src/platform/posix/"
# shellcheck disable=SC2086
grep -nE "^#include <($linux_headers)>" $posix_not_linux && complain "Linux-only headers outside the *_linux files"
# shellcheck disable=SC2086
grep -niE "^#include <($windows_headers)>" $outside_windows && complain "Windows headers outside src/platform/windows/"

outside_web=$(find "$src" \( -name '*.h' -o -name '*.cpp' \) -not -path "$src/platform/web/*" -not -path "$src/program/page_program.cpp")
# shellcheck disable=SC2086
grep -nE "^#include <emscripten(/[a-z_]+)?\.h>" $outside_web && complain "emscripten headers outside src/platform/web/"

# The architecture guide's table of rooms is the list, row for row.
architecture=$root/docs/architecture.md
expected_table=$(for room in "${rooms[@]}"; do echo "| ${rank_of[$room]} | \`$room\` | ${purpose_of[$room]} |"; done)
# shellcheck disable=SC2016  # the backquotes are the table's own
if [ "$(grep -E '^\| [0-9]+ \| `[a-z_]+` \|' "$architecture")" != "$expected_table" ]; then
  complain "docs/architecture.md: its table of rooms is not src/rooms.txt's list; its rows are to read:"
  echo "$expected_table"
fi

[ $status -eq 0 ] && echo "layering holds"
exit $status
