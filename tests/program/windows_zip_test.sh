#!/usr/bin/env bash
# The Windows zip as a player gets it, made by CPack from this build tree
# (the programs already built): the two programs and the texts side by side
# at its top, every text with CR LF line ends and Windows' own papers, the
# icon's sizes, both programs running and
# knowing their version, each carrying its icon, version and manifest, read
# back with the cross tools.
# Usage: windows_zip_test.sh BUILD-DIR VERSION EMULATOR...
set -euo pipefail
build=$(realpath "$1")
version=$2
shift 2
emulator=("$@")
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
# shellcheck source=../support/shell_test.sh
. "$(dirname "$0")/../support/shell_test.sh"
skip_without cpack unzip x86_64-w64-mingw32-objdump strings

cpack --config "$build/CPackConfig.cmake" -G ZIP -B "$work/packages" > "$work/cpack.log" 2>&1 \
  || fail "cpack: $(cat "$work/cpack.log")"
zip="$work/packages/torvelin-$version-windows-x86_64.zip"
[ -f "$zip" ] || fail "no $(basename "$zip"): $(ls "$work/packages")"

# Exactly these entries, with no folder around them.
unzip -Z1 "$zip" | sort > "$work/entries.txt"
printf '%s\n' CHANGELOG.txt LICENSE.txt README-Windows.txt THIRD-PARTY.txt failures.txt torvelin-manual.txt \
  torvelin-vga.exe torvelin.exe | sort | cmp -s - "$work/entries.txt" \
  || fail "the zip holds: $(tr '\n' ' ' < "$work/entries.txt")"

unzip -q "$zip" -d "$work/unpacked"
cd "$work/unpacked"

# Notepad before Windows 10 shows a text without CR LF as one line.
for text in *.txt; do
  [ -s "$text" ] || fail "$text is empty"
  [ "$(tail -c 2 "$text" | od -An -tx1 | tr -d ' ')" = 0d0a ] || fail "$text does not end with CR LF"
  lines=$(tr -cd '\n' < "$text" | wc -c)
  [ "$(tr -cd '\r' < "$text" | wc -c)" -eq "$lines" ] || fail "$text: not every line ends with CR LF"
  [ "$(grep -c $'\r$' "$text")" -eq "$lines" ] || fail "$text: a CR stands elsewhere than before LF"
done
cmp -s <(tr -d '\r' < LICENSE.txt) "$source_dir/LICENSE" || fail "LICENSE.txt is not the licence"
# The changelog is the players' own, in their words: none of the
# developers' Markdown, tools or files.
for developers in '`' '## ' 'cmake' 'inotify' '.md' 'unreleased' 'CTest'; do
  ! grep -qF -- "$developers" CHANGELOG.txt || fail "CHANGELOG.txt speaks to developers: $developers"
done
grep -qF -- "$version" CHANGELOG.txt || fail "CHANGELOG.txt does not name version $version"
# The manual is Windows' own, and every paper points to failures.txt beside
# the programs; a title's underline is as long as the title.
for section in SYNOPSIS OPTIONS KEYS FILES 'EXIT STATUS' DIAGNOSTICS; do
  grep -qx "$section"$'\r' torvelin-manual.txt || fail "the manual has no $section section"
done
for linux in lpr Ctrl+Z terminfo SIGTERM /usr/ docs/failures.md; do
  ! grep -qF -- "$linux" torvelin-manual.txt README-Windows.txt || fail "a Windows paper speaks of $linux"
done
for text in README-Windows.txt torvelin-manual.txt; do
  grep -qF failures.txt "$text" || fail "$text does not point to failures.txt"
  title=$(sed -n 1p "$text" | tr -d '\r')
  [ "$(sed -n 2p "$text" | tr -d '\r')" = "$(printf '=%.0s' $(seq ${#title}))" ] || fail "$text: the title's underline"
done
grep -q '0201:0102' failures.txt || fail "failures.txt lists no failure address"
# failures.txt in Windows' words.
for words in 'tracks\atlanta' 'drop that folder on the program' 'Ctrl+PrtSc in torvelin-vga.exe' '(echo.&echo.&echo.)'; do
  grep -qF -- "$words" <(tr -d '\r' < failures.txt | tr '\n' ' ') || fail "failures.txt does not say $words"
done
for words in 'tracks/atlanta' 'printf' 'spooler' 'suspend' '-C DIR' 'permissions'; do
  ! grep -qF -- "$words" failures.txt || fail "failures.txt speaks of $words"
done
# What a player of the watch and of the log needs is in the README, and the
# listing's one answer is the refusal's.
for words in '--watch' '--no-log' 'Page Down' 'status line' 'differ from the log' 'code page 437' 'OEM 437' \
             'torvelin.exe --records > records.txt'; do
  grep -qF -- "$words" <(tr -d '\r' < README-Windows.txt | tr '\n' ' ' | tr -s ' ') \
    || fail "README-Windows.txt does not say $words"
done
! grep -qF '<!--' failures.txt || fail "failures.txt holds a developers' comment"
! grep -qF 'is refused there' CHANGELOG.txt || fail "CHANGELOG.txt says a Windows option is refused"
for text in TRACKS torvelin-vga.exe torvelin.exe --save-pages -C "Ctrl+Break" F11 failures.txt "--explain" \
            "torvelin-$version-source.zip"; do
  grep -qF -- "$text" README-Windows.txt || fail "README-Windows.txt does not say $text"
done
[ "$(wc -l < README-Windows.txt)" -le 150 ] || fail "README-Windows.txt is long: $(wc -l < README-Windows.txt) lines"
# The notices of everything linked in, and of the font.
for notice in "SDL2" "Sam Lantinga" "libpng" "Glenn Randers-Pehrson" "Jean-loup Gailly" "winpthreads" "GCC Runtime Library Exception" \
              "The DOSBox Team" "minizip" "Gilles Vollant" "libxlsxwriter" "John McNamara"; do
  grep -qF "$notice" THIRD-PARTY.txt || fail "THIRD-PARTY.txt has no notice naming $notice"
done
# Each licence a notice names by its file on a Debian system is in the zip.
for licence in $(grep -o 'common-licenses/[A-Za-z0-9.+-]*[A-Za-z0-9]' THIRD-PARTY.txt | sort -u); do
  name=${licence#common-licenses/}
  case $name in
    GPL-2 | GPL | LGPL) ;;  # LICENSE.txt, and the latest versions, which follow
    *) grep -q "^Licence text: $name " THIRD-PARTY.txt || fail "THIRD-PARTY.txt lacks the text of $name" ;;
  esac
done
for name in GPL-3 LGPL-3; do
  grep -q "^Licence text: $name " THIRD-PARTY.txt || fail "THIRD-PARTY.txt lacks the text of $name"
done
grep -q 'GNU GENERAL PUBLIC LICENSE' THIRD-PARTY.txt || fail "THIRD-PARTY.txt holds no GNU licence's text"

# The icon: 16, 32, 48, 64 and 256 pixels (256 is written as 0).
icon="$build/packaging/windows/torvelin.ico"
sizes=$(for i in $(seq 0 $(($(od -An -tu2 -j4 -N2 "$icon") - 1))); do od -An -tu1 -j$((6 + 16 * i)) -N1 "$icon"; done)
[ "$(echo $sizes)" = "16 32 48 64 0" ] || fail "the icon's sizes are $(echo $sizes)"

for program in torvelin torvelin-vga; do
  out=$("${emulator[@]}" "./$program.exe" --version < /dev/null 2> "$work/errors.txt" | tr -d '\r') \
    || fail "$program.exe --version: exit status $?: $(cat "$work/errors.txt")"
  [ "$out" = "$program $version" ] || fail "unpacked $program.exe --version: $out"
  # The resources: an icon and its group, the version, the manifest.
  x86_64-w64-mingw32-objdump -p "$program.exe" > "$work/headers.txt"
  for type in 0x000003 0x00000e 0x000010 0x000018; do
    grep -q "Entry: ID: $type," "$work/headers.txt" || fail "$program.exe has no resource of type $type"
  done
  # The version's texts are UTF-16, each name followed by its value.
  strings -el -n 3 "$program.exe" > "$work/wide.txt"
  value_of() { grep -A1 -xF -- "$1" "$work/wide.txt" | sed -n 2p; }
  description=Torvelin
  [ "$program" = torvelin ] || description="Torvelin VGA"
  for pair in "ProductName=Torvelin" "FileDescription=$description" "ProductVersion=$version" "FileVersion=$version" \
              "OriginalFilename=$program.exe" "LegalCopyright=Copyright 2026 The Torvelin developers; GNU GPL version 2 or later"; do
    [ "$(value_of "${pair%%=*}")" = "${pair#*=}" ] \
      || fail "$program.exe's version says ${pair%%=*} '$(value_of "${pair%%=*}")', not '${pair#*=}'"
  done
  strings "$program.exe" > "$work/narrow.txt"
  for value in '<longPathAware' '{35138b9a-5d96-4fbd-8e2d-a2440225f93a}' '{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}' \
               'requestedExecutionLevel level="asInvoker"'; do
    grep -qF -- "$value" "$work/narrow.txt" || fail "$program.exe's manifest does not hold $value"
  done
done
grep -qF 'PerMonitorV2' <(strings torvelin-vga.exe) || fail "torvelin-vga.exe's manifest is not per-monitor DPI aware"
! grep -qF 'dpiAwareness' <(strings torvelin.exe) || fail "the console program claims DPI awareness"
[ "$(x86_64-w64-mingw32-objdump -p torvelin-vga.exe | sed -n 's/^Subsystem\t*//p')" = "00000002	(Windows GUI)" ] \
  || fail "torvelin-vga.exe is not a window program"

# Linked statically, the console program needs no DLL beside it; and it loads
# no window system at start (the spooler comes with one, so it is loaded only
# to print), because such a program gets no control handler call for logging
# off or shutting down.
dlls=$(x86_64-w64-mingw32-objdump -p torvelin.exe | sed -n 's/^\tDLL Name: //p' | tr 'A-Z' 'a-z' | sort -u)
[ "$(echo $dlls)" = "kernel32.dll msvcrt.dll" ] || fail "torvelin.exe imports $(echo $dlls)"
# The window program needs only the system's own DLLs.
for dll in $(x86_64-w64-mingw32-objdump -p torvelin-vga.exe | sed -n 's/^\tDLL Name: //p' | tr 'A-Z' 'a-z'); do
  [ -e "/usr/x86_64-w64-mingw32/lib/lib${dll%.dll}.a" ] || fail "torvelin-vga.exe imports $dll, which is not Windows' own"
done

echo "1 passed, 0 failed"
