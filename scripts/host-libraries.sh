#!/usr/bin/env bash
# Builds the library the statically linked Linux program takes that Debian
# ships only as a shared one, libxlsxwriter, as a static library from
# Debian's own source package, of the release libxlsxwriter-dev has, with
# Debian's minizip (libminizip-dev) as Debian builds it. Its MD5 (for images,
# which the program's workbooks have none of) is the bundled one, not
# OpenSSL's, which a static link would drag in whole. It goes into a prefix
# of its own in the cache,
#   ${TORVELIN_CACHE:-$HOME/.cache/torvelin}/linux/<source>-<version>/
# and is built only once. Prints the prefix, for CMAKE_PREFIX_PATH.
set -euo pipefail
cd "$(dirname "$0")/.."
cache=${TORVELIN_CACHE:-$HOME/.cache/torvelin}/linux
toolchain=
# shellcheck source=scripts/script-settings.sh
. scripts/script-settings.sh

# shellcheck source=scripts/source-builds.sh
. scripts/source-builds.sh

mkdir -p "$cache"
xlsx_tree=$(fetch_source libxlsxwriter libxlsxwriter-dev)
xlsx_prefix=$cache/$(basename "$(dirname "$xlsx_tree")" | tr _ -)
build_into "$xlsx_tree" "$xlsx_prefix" \
  -DBUILD_SHARED_LIBS=OFF -DUSE_SYSTEM_MINIZIP=ON -DBUILD_TESTS=OFF -DBUILD_EXAMPLES=OFF \
  -DCMAKE_POSITION_INDEPENDENT_CODE=ON
printf '%s\n' "$xlsx_prefix"
