#!/usr/bin/env bash
# The Windows zip as a player gets it, made by CPack from this build tree
# (the program already built): five files side by side at its top, the
# program running and knowing its version, the manual page as plain text.
# Usage: windows_zip_test.sh BUILD-DIR VERSION EMULATOR...
set -euo pipefail
build=$1
version=$2
shift 2
emulator=("$@")
for tool in cpack unzip; do
  command -v "$tool" > /dev/null || { echo "SKIP: no $tool here (scripts/install-deps.sh installs it)"; exit 77; }
done
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cpack --config "$build/CPackConfig.cmake" -G ZIP -B "$work/packages" > "$work/cpack.log" 2>&1 \
  || fail "cpack: $(cat "$work/cpack.log")"
zip="$work/packages/torvelin-$version-windows-x86_64.zip"
[ -f "$zip" ] || fail "no $(basename "$zip"): $(ls "$work/packages")"

# Exactly these entries, with no folder around them.
unzip -Z1 "$zip" | sort > "$work/entries.txt"
printf '%s\n' CHANGELOG.md LICENSE README.md torvelin.1.txt torvelin.exe | cmp -s - "$work/entries.txt" \
  || fail "the zip holds: $(tr '\n' ' ' < "$work/entries.txt")"

unzip -q "$zip" -d "$work/unpacked"
cd "$work/unpacked"
[ "$("${emulator[@]}" ./torvelin.exe --version < /dev/null | tr -d "\r")" = "torvelin $version" ] \
  || fail "unpacked --version: $("${emulator[@]}" ./torvelin.exe --version < /dev/null)"
# Linked statically, it needs no DLL beside it; and it loads no window system
# at start (the spooler comes with one, so it is loaded only to print),
# because such a program gets no control handler call for logging off or
# shutting down. The objdump comes with the cross compiler.
dlls=$(x86_64-w64-mingw32-objdump -p torvelin.exe | sed -n 's/^\tDLL Name: //p' | tr 'A-Z' 'a-z' | sort -u)
[ "$(echo $dlls)" = "kernel32.dll msvcrt.dll" ] || fail "torvelin.exe imports $(echo $dlls)"
grep -q '^EXIT STATUS' torvelin.1.txt || fail "the manual page has no EXIT STATUS section"
grep -q '^WINDOWS' torvelin.1.txt || fail "the manual page has no WINDOWS section"
! grep -q $'[\b\e]' torvelin.1.txt || fail "the manual page holds overstrikes or escape sequences"
cmp -s LICENSE "$source_dir/LICENSE" || fail "licence text"
cmp -s README.md "$source_dir/README.md" || fail "README"

echo "1 passed, 0 failed"
