#!/usr/bin/env bash
# Fetches a Debian source package with apt-get source (signed by Debian like
# every binary package), unpacks it once into the cache and prints the path of
# its source tree; a second call fetches nothing:
#   scripts/debian-source.sh [--upstream] <source-package>[=<version>]
# With --upstream only the package's upstream tarball is unpacked, without
# Debian's changes: for a build that takes a file Debian does not change, so
# that it does not depend on the rest of the package being offered.
# The cache is ${TORVELIN_CACHE:-$HOME/.cache/torvelin}/debian-source/. Source
# lines for Debian's own archive only are enabled, as root, in a sources file of
# their own; nothing is fetched from anywhere else. Everything but the path
# goes to standard error.
set -euo pipefail

usage() { echo "usage: $0 [--upstream] <source-package>[=<version>]" >&2; exit 2; }
upstream=false
if [ "${1:-}" = --upstream ]; then upstream=true; shift; fi
[ $# -eq 1 ] && [ -n "$1" ] && [ "${1#-}" = "$1" ] || usage
request=$1
package=${request%%=*}
cache=${TORVELIN_CACHE:-$HOME/.cache/torvelin}/debian-source
sources_file=/etc/apt/sources.list.d/torvelin-debian-source.sources

fail() { echo "$0: $*" >&2; exit 1; }

# apt's list of the package's files: URI, name, size, checksum. The .dsc's
# name says which package and version apt chose: name_version.dsc.
source_files() { apt-get source --print-uris -qq "$request" 2>/dev/null || true; }
chosen_dsc() { source_files | awk '$2 ~ /\.dsc$/ { print $2; exit }'; }

enable_source_lines() {
  [ "$(id -u)" -eq 0 ] ||
    fail "no source index for $package: run scripts/install-deps.sh (or this script) as root once to enable Debian's source lines"
  if [ ! -e "$sources_file" ]; then
    # shellcheck disable=SC1091
    . /etc/os-release
    cat > "$sources_file" <<EOF
# Debian's source packages, for what the build takes from Debian's sources
# (scripts/debian-source.sh).
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: $VERSION_CODENAME $VERSION_CODENAME-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg

Types: deb-src
URIs: http://deb.debian.org/debian-security
Suites: $VERSION_CODENAME-security
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
EOF
  fi
  apt-get update -qq >&2 || fail "apt-get update failed"
}

mkdir -p "$cache"
# One fetch at a time: two builds configured together share the cache.
exec 9> "$cache/.lock"
flock 9

dsc=$(chosen_dsc)
if [ -z "$dsc" ]; then
  enable_source_lines
  dsc=$(chosen_dsc)
  [ -n "$dsc" ] || fail "Debian offers no source package $request"
fi
dir=$cache/${dsc%.dsc}
$upstream && dir=$dir.upstream

# As root apt would hand the download to its own user, who cannot write here.
fetch() { (cd "$work" && apt-get source -qq --download-only -o APT::Sandbox::User=root "$request"); }

# The upstream tarball, when apt fetched it and its SHA-256 is the one the
# signed index names: the name of the file, or nothing.
verified_upstream_tarball() {
  local line
  line=$(source_files | awk '$2 ~ /\.orig\.tar\.[a-z0-9]+$/ { sub(/^SHA256:/, "", $4); print $4 "  " $2 }')
  [ -n "$line" ] && [ "$(wc -l <<< "$line")" -eq 1 ] || return 0
  (cd "$work" && sha256sum --check --status <<< "$line") && printf '%s\n' "${line#*  }" || true
}

if [ ! -e "$dir/.unpacked" ]; then
  rm -rf "$dir"
  work=$(mktemp -d "$cache/.fetch.XXXXXX")
  trap 'rm -rf "$work"' EXIT
  if $upstream; then
    # apt's complaints about Debian's own parts do not matter here: shown
    # only when the upstream tarball did not come.
    fetch > "$work/.fetch.log" 2>&1 || true
    tarball=$(verified_upstream_tarball)
    if [ -z "$tarball" ] && [ "$(id -u)" -eq 0 ]; then
      apt-get update -qq >&2 || fail "apt-get update failed"
      fetch > "$work/.fetch.log" 2>&1 || true
      tarball=$(verified_upstream_tarball)
    fi
    if [ -z "$tarball" ]; then
      cat "$work/.fetch.log" >&2
      fail "apt-get source $request did not fetch one upstream tarball with the checksum Debian lists"
    fi
    (cd "$work" && tar --no-same-owner -xf "$tarball" && rm -f ./*.dsc ./*.tar.* ./*.asc ./.fetch.log) ||
      fail "cannot unpack $tarball"
  else
    # An index older than the archive names files that are gone: refresh it once.
    if ! fetch >&2; then
      [ "$(id -u)" -eq 0 ] || fail "apt-get source $request failed"
      apt-get update -qq >&2 || fail "apt-get update failed"
      fetch >&2 || fail "apt-get source $request failed"
    fi
    (cd "$work" && dpkg-source --no-check -x "$dsc" >&2) || fail "dpkg-source cannot unpack $dsc"
  fi
  tree=$(find "$work" -mindepth 1 -maxdepth 1 -type d -printf '%f\n')
  [ -n "$tree" ] && [ "$(printf '%s\n' "$tree" | wc -l)" -eq 1 ] ||
    fail "unexpected unpacked trees in $work: $tree"
  mv "$work" "$dir"
  trap - EXIT
  printf '%s\n' "$tree" > "$dir/.unpacked"
fi
printf '%s\n' "$dir/$(cat "$dir/.unpacked")"
