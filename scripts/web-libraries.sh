#!/usr/bin/env bash
# Builds the libraries the browser build links, zlib, libpng and minizip
# (for a friend's zips), and those its
# speed tests' exact reference links, GMP (with its C++ interface) and MPFR,
# as static WebAssembly libraries with emscripten from Debian's own source
# packages, of the upstream releases the Linux build links, so that the page
# images come out byte for byte the same. Each goes into a prefix of its own
# in the cache,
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
zlib_steps() {
  local tree=$1 prefix=$2 work=$3 name
  mkdir -p "$work" "$prefix/lib" "$prefix/include" || return
  for name in adler32 compress crc32 deflate gzclose gzlib gzread gzwrite infback inffast inflate inftrees trees \
              uncompr zutil; do
    emcc -O2 -D_LARGEFILE64_SOURCE=1 -DHAVE_UNISTD_H -c "$tree/$name.c" -o "$work/$name.o" || return
  done
  emar rcs "$prefix/lib/libz.a" "$work"/*.o &&
  cp "$tree/zlib.h" "$tree/zconf.h" "$prefix/include/"
}

mkdir -p "$cache"

zlib_tree=$(fetch_source zlib zlib1g-dev)
zlib_prefix=$cache/$(basename "$(dirname "$zlib_tree")" | tr _ -)
build_once zlib_steps "$zlib_tree" "$zlib_prefix"

png_tree=$(fetch_source libpng1.6 libpng-dev)
png_prefix=$cache/$(basename "$(dirname "$png_tree")" | tr _ -)
build_into "$png_tree" "$png_prefix" \
  -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF -DSKIP_INSTALL_PROGRAMS=ON \
  -DZLIB_ROOT="$zlib_prefix" -DZLIB_INCLUDE_DIR="$zlib_prefix/include" -DZLIB_LIBRARY="$zlib_prefix/lib/libz.a" \
  -DPNG_HARDWARE_OPTIMIZATIONS=OFF

# GMP and MPFR by their configure scripts, which link whole test programs:
# emcc finishes those with Debian's acorn (node-acorn), as in the web preset.
# GMP has no assembly for an unknown processor, so its portable C is built;
# its tables come from programs it compiles for the machine that builds; its
# C++ interface throws as the program does.
configure_with=emconfigure
make_with=emmake
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
gmp_tree=$(fetch_source gmp libgmp-dev)
gmp_prefix=$cache/$(basename "$(dirname "$gmp_tree")" | tr _ -)
build_autotools_into --autoreconf "$gmp_tree" "$gmp_prefix" --host=none --disable-assembly --enable-cxx \
  CC_FOR_BUILD=gcc CFLAGS=-O2 CXXFLAGS="-O2 -fexceptions"

mpfr_tree=$(fetch_source mpfr4 libmpfr-dev)
mpfr_prefix=$cache/$(basename "$(dirname "$mpfr_tree")" | tr _ -)
build_autotools_into "$mpfr_tree" "$mpfr_prefix" --host=none --with-gmp="$gmp_prefix" CFLAGS=-O2

minizip_tree=$(fetch_source minizip libminizip-dev)
minizip_prefix=$cache/$(basename "$(dirname "$minizip_tree")" | tr _ -)
minizip_flags="-I$zlib_prefix/include" build_minizip_into "$minizip_tree" "$minizip_prefix" emcc emar ioapi unzip zip

printf '%s;%s;%s;%s;%s\n' "$zlib_prefix" "$png_prefix" "$gmp_prefix" "$mpfr_prefix" "$minizip_prefix"
