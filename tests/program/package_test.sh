#!/usr/bin/env bash
# The Debian package as a user gets it, made by CPack from this build tree
# (the program already built, not a second build), and `cmake --install`.
set -euo pipefail
build=$1
version=$2
for tool in dpkg-deb dpkg-shlibdeps cpack; do
  command -v "$tool" > /dev/null || { echo "SKIP: no $tool here (scripts/install-deps.sh installs it)"; exit 77; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work/packages" > "$work/cpack.log" 2>&1 \
  || fail "cpack: $(cat "$work/cpack.log")"
deb=("$work"/packages/torvelin_*.deb)
[ ${#deb[@]} -eq 1 ] && [ -f "${deb[0]}" ] || fail "no single .deb: $(ls "$work/packages")"

# Its contents, as `dpkg-deb -c` lists them.
dpkg-deb -c "${deb[0]}" > "$work/contents.txt"
for entry in '-rwxr-xr-x root/root .* ./usr/bin/torvelin' \
             '-rw-r--r-- root/root .* ./usr/share/man/man1/torvelin.1.gz' \
             ' ./usr/share/doc/torvelin/copyright' ' ./usr/share/doc/torvelin/LICENSE' \
             ' ./usr/share/doc/torvelin/README.md'; do
  grep -q -- "$entry\$" "$work/contents.txt" || fail "dpkg-deb -c lists no '$entry': $(cat "$work/contents.txt")"
done
[ "$(dpkg-deb -f "${deb[0]}" Package)" = torvelin ] || fail "package name"
[[ "$(dpkg-deb -f "${deb[0]}" Version)" == "$version"-* ]] || fail "package version $(dpkg-deb -f "${deb[0]}" Version)"

# Unpacked, the program runs and knows its version; the manual page reads.
dpkg-deb -x "${deb[0]}" "$work/root"
[ "$("$work/root/usr/bin/torvelin" --version)" = "torvelin $version" ] \
  || fail "unpacked --version: $("$work/root/usr/bin/torvelin" --version)"
gzip -dc "$work/root/usr/share/man/man1/torvelin.1.gz" | grep -q '^\.SH EXIT STATUS' || fail "manual page"
cmp -s "$work/root/usr/share/doc/torvelin/LICENSE" "$(dirname "$0")/../../LICENSE" || fail "licence text"

# The same install rules serve a plain `cmake --install`.
cmake --install "$build" --prefix "$work/prefix" > /dev/null
[ "$("$work/prefix/bin/torvelin" --version)" = "torvelin $version" ] || fail "installed --version"
[ -f "$work/prefix/share/man/man1/torvelin.1.gz" ] || fail "installed manual page"

echo "1 passed, 0 failed"
