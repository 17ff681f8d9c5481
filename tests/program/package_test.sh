#!/usr/bin/env bash
# The Debian packages as a user gets them, made by CPack from this build
# tree (the programs already built, not a second build), and `cmake --install`:
# torvelin, and torvelin-vga where it was built.
# Usage: package_test.sh BUILD-DIR VERSION STATIC(yes|no)
set -euo pipefail
build=$1
version=$2
static=$3
# shellcheck source=../support/shell_test.sh
. "$(dirname "$0")/../support/shell_test.sh"
skip_without dpkg-deb dpkg-shlibdeps cpack

cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work/packages" > "$work/cpack.log" 2>&1 \
  || fail "cpack: $(cat "$work/cpack.log")"
deb=$(echo "$work"/packages/torvelin_*.deb)
[ -f "$deb" ] || fail "no torvelin .deb: $(ls "$work/packages")"
vga_deb=""
if [ -x "$build/torvelin-vga" ]; then
  vga_deb=$(echo "$work"/packages/torvelin-vga_*.deb)
  [ -f "$vga_deb" ] || fail "no torvelin-vga .deb: $(ls "$work/packages")"
fi

# Their contents, as `dpkg-deb -c` lists them.
has_entries() {  # package, entries...
  local package=$1
  shift
  dpkg-deb -c "$package" > "$work/contents.txt"
  for entry in "$@"; do
    grep -q -- "$entry\$" "$work/contents.txt" || fail "dpkg-deb -c lists no '$entry': $(cat "$work/contents.txt")"
  done
}
has_entries "$deb" '-rwxr-xr-x root/root .* ./usr/bin/torvelin' \
  '-rw-r--r-- root/root .* ./usr/share/man/man1/torvelin.1.gz' \
  ' ./usr/share/doc/torvelin/copyright' ' ./usr/share/doc/torvelin/changelog.Debian.gz' \
  ' ./usr/share/doc/torvelin/LICENSE' ' ./usr/share/doc/torvelin/README.md'
[ "$(dpkg-deb -f "$deb" Package)" = torvelin ] || fail "package name"
[[ "$(dpkg-deb -f "$deb" Version)" == "$version"-* ]] || fail "package version $(dpkg-deb -f "$deb" Version)"
# The project's name and the address the README gives.
maintainer=$(dpkg-deb -f "$deb" Maintainer)
[[ "$maintainer" =~ ^The\ Torvelin\ developers\ \<([^>]+@[^>]+)\>$ ]] || fail "Maintainer: $maintainer"
grep -qF "${BASH_REMATCH[1]}" "$(dirname "$0")/../../README.md" || fail "the README does not name ${BASH_REMATCH[1]}"
# A sanitized build cannot link the program statically: only the static one
# is free of dependencies.
if [ "$static" = yes ]; then
  [ -z "$(dpkg-deb -f "$deb" Depends)" ] || fail "the static program depends on $(dpkg-deb -f "$deb" Depends)"
fi
if [ -n "$vga_deb" ]; then
  has_entries "$vga_deb" '-rwxr-xr-x root/root .* ./usr/bin/torvelin-vga' \
    ' ./usr/share/man/man1/torvelin-vga.1.gz -> torvelin.1.gz' \
    ' ./usr/share/doc/torvelin-vga/copyright' ' ./usr/share/doc/torvelin-vga/changelog.Debian.gz'
  depends=$(dpkg-deb -f "$vga_deb" Depends)
  for needed in "torvelin (= $(dpkg-deb -f "$deb" Version))" libsdl2-2.0-0; do
    grep -qF "$needed" <<< "$depends" || fail "torvelin-vga does not depend on $needed: $depends"
  done
fi
# lintian finds no error but the overridden ones of the static link.
if command -v lintian > /dev/null; then
  lintian --no-cfg "$deb" $vga_deb > "$work/lintian.txt" 2>&1 || true
  ! grep -q '^E:' "$work/lintian.txt" || fail "lintian: $(grep '^E:' "$work/lintian.txt")"
fi

# Unpacked, the programs run and know their versions; the manual page reads.
dpkg-deb -x "$deb" "$work/root"
[ "$("$work/root/usr/bin/torvelin" --version)" = "torvelin $version" ] \
  || fail "unpacked --version: $("$work/root/usr/bin/torvelin" --version)"
gzip -dc "$work/root/usr/share/man/man1/torvelin.1.gz" | grep -q '^\.SH EXIT STATUS' || fail "manual page"
gzip -dc "$work/root/usr/share/doc/torvelin/changelog.Debian.gz" | head -n 1 | grep -q "^torvelin ($version-1) " \
  || fail "Debian changelog: $(gzip -dc "$work/root/usr/share/doc/torvelin/changelog.Debian.gz" | head -n 1)"
cmp -s "$work/root/usr/share/doc/torvelin/LICENSE" "$(dirname "$0")/../../LICENSE" || fail "licence text"
# The README's links to its guides and pictures hold where it is installed.
"$(dirname "$0")/../layout/doc_links_test.sh" "$work/root/usr/share/doc/torvelin" > /dev/null \
  || fail "the installed README's links"
if [ -n "$vga_deb" ]; then
  dpkg-deb -x "$vga_deb" "$work/root"
  [ "$("$work/root/usr/bin/torvelin-vga" --version)" = "torvelin-vga $version" ] || fail "unpacked torvelin-vga"
  gzip -dc "$work/root/usr/share/man/man1/torvelin-vga.1.gz" | grep -q '^torvelin, torvelin\\-vga ' \
    || fail "torvelin-vga's manual page does not name it"
fi

# The same install rules serve a plain `cmake --install`: both programs.
cmake --install "$build" --prefix "$work/prefix" > /dev/null
[ "$("$work/prefix/bin/torvelin" --version)" = "torvelin $version" ] || fail "installed --version"
[ -f "$work/prefix/share/man/man1/torvelin.1.gz" ] || fail "installed manual page"
if [ -n "$vga_deb" ]; then
  [ "$("$work/prefix/bin/torvelin-vga" --version)" = "torvelin-vga $version" ] || fail "installed torvelin-vga"
  [ -f "$work/prefix/share/man/man1/torvelin-vga.1.gz" ] || fail "installed manual page of torvelin-vga"
fi

echo "1 passed, 0 failed"
