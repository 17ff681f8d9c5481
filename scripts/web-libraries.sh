#!/usr/bin/env bash
# Builds the libraries the browser build links, zlib and libpng, as static
# WebAssembly libraries with emscripten from Debian's own source packages, of
# the upstream releases the Linux build links, so that the page images come
# out byte for byte the same. Each goes into a prefix of its own in the cache,
#   ${TORVELIN_CACHE:-$HOME/.cache/torvelin}/emscripten/<source>-<version>/
# and is built only once. Prints the prefixes, separated by ';', for
# CMAKE_FIND_ROOT_PATH.
set -euo pipefail
cd "$(dirname "$0")/.."
cache=${TORVELIN_CACHE:-$HOME/.cache/torvelin}/emscripten
toolchain=/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake
# shellcheck source=scripts/script-settings.sh
. scripts/script-settings.sh

# shellcheck source=scripts/source-builds.sh
. scripts/source-builds.sh

# zlib's own CMake build wants the Windows resources Debian's source leaves
# out, and renames a header in the source tree: its library sources are
# compiled here instead, as its own makefile does for a static library.
build_zlib_into() {
  local tree=$1 prefix=$2
  [ -e "$prefix/.built" ] && return
  local work=$prefix.build
  rm -rf "$work" "$prefix"
  mkdir -p "$work" "$prefix/lib" "$prefix/include"
  (
    cd "$work"
    for name in adler32 compress crc32 deflate gzclose gzlib gzread gzwrite infback inffast inflate inftrees trees \
                uncompr zutil; do
      emcc -O2 -D_LARGEFILE64_SOURCE=1 -DHAVE_UNISTD_H -c "$tree/$name.c" -o "$name.o"
    done
    emar rcs "$prefix/lib/libz.a" ./*.o
  ) > "$work.log" 2>&1 || {
    echo "$0: building $prefix failed; the last lines of $work.log:" >&2
    tail -n 30 "$work.log" >&2
    exit 1
  }
  cp "$tree/zlib.h" "$tree/zconf.h" "$prefix/include/"
  cp "$tree/debian/copyright" "$prefix/copyright"
  touch "$prefix/.built"
  rm -rf "$work" "$work.log"
}

mkdir -p "$cache"

zlib_tree=$(fetch_source zlib zlib1g-dev)
zlib_prefix=$cache/$(basename "$(dirname "$zlib_tree")" | tr _ -)
build_zlib_into "$zlib_tree" "$zlib_prefix"

png_tree=$(fetch_source libpng1.6 libpng-dev)
png_prefix=$cache/$(basename "$(dirname "$png_tree")" | tr _ -)
build_into "$png_tree" "$png_prefix" \
  -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF -DSKIP_INSTALL_PROGRAMS=ON \
  -DZLIB_ROOT="$zlib_prefix" -DZLIB_INCLUDE_DIR="$zlib_prefix/include" -DZLIB_LIBRARY="$zlib_prefix/lib/libz.a" \
  -DPNG_HARDWARE_OPTIMIZATIONS=OFF

printf '%s;%s\n' "$zlib_prefix" "$png_prefix"
