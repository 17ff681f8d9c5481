#!/usr/bin/env bash
# Builds the libraries the Windows program links, SDL2, libpng, minizip and
# libxlsxwriter, and those the speed tests' exact reference links, GMP (with
# its C++ interface) and MPFR, as static MinGW-w64 libraries from Debian's own
# source packages, of the upstream release the Linux build links, and links
# libpng, minizip and libxlsxwriter with Debian's MinGW zlib
# (libz-mingw-w64-dev). Each goes into a prefix of its own in the cache,
#   ${TORVELIN_CACHE:-$HOME/.cache/torvelin}/mingw-w64/<source>-<version>/
# and is built only once. Prints the prefixes, separated by ';', for
# CMAKE_FIND_ROOT_PATH.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
cache=${TORVELIN_CACHE:-$HOME/.cache/torvelin}/mingw-w64
toolchain=$root/cmake/mingw-w64-x86_64.cmake
# shellcheck source=scripts/script-settings.sh
. scripts/script-settings.sh

# shellcheck source=scripts/source-builds.sh
. scripts/source-builds.sh

mkdir -p "$cache"

sdl_tree=$(fetch_source libsdl2 libsdl2-dev)
sdl_prefix=$cache/$(basename "$(dirname "$sdl_tree")" | tr _ -)
# The window needs video, events, timers and audio (the bell); the program
# uses no joystick, haptics, sensors or OpenGL, so those stay out.
build_into "$sdl_tree" "$sdl_prefix" \
  -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL2_DISABLE_UNINSTALL=ON \
  -DSDL_JOYSTICK=OFF -DSDL_HAPTIC=OFF -DSDL_HIDAPI=OFF -DSDL_SENSOR=OFF -DSDL_POWER=OFF \
  -DSDL_OPENGL=OFF -DSDL_OPENGLES=OFF -DSDL_VULKAN=OFF -DSDL_RENDER_D3D=OFF \
  -DSDL_XINPUT=OFF -DSDL_DISKAUDIO=OFF -DSDL_CCACHE=OFF

png_tree=$(fetch_source libpng1.6 libpng-dev)
png_prefix=$cache/$(basename "$(dirname "$png_tree")" | tr _ -)
build_into "$png_tree" "$png_prefix" \
  -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF -DSKIP_INSTALL_PROGRAMS=ON

# The compilers of the toolchain file: the C++ interface must be built by
# the C++ library the tests link.
host=x86_64-w64-mingw32
gmp_tree=$(fetch_source gmp libgmp-dev)
gmp_prefix=$cache/$(basename "$(dirname "$gmp_tree")" | tr _ -)
build_autotools_into --autoreconf "$gmp_tree" "$gmp_prefix" --host="$host" --enable-cxx \
  CC="$host-gcc-posix" CXX="$host-g++-posix" CC_FOR_BUILD=gcc

mpfr_tree=$(fetch_source mpfr4 libmpfr-dev)
mpfr_prefix=$cache/$(basename "$(dirname "$mpfr_tree")" | tr _ -)
build_autotools_into "$mpfr_tree" "$mpfr_prefix" --host="$host" --with-gmp="$gmp_prefix" \
  CC="$host-gcc-posix"

minizip_tree=$(fetch_source minizip libminizip-dev)
minizip_prefix=$cache/$(basename "$(dirname "$minizip_tree")" | tr _ -)
# With the Windows file functions libxlsxwriter writes through.
build_minizip_into "$minizip_tree" "$minizip_prefix" "$host-gcc-posix" "$host-ar" ioapi unzip zip iowin32
# libxlsxwriter's build reads the version from zlib.h beside minizip's
# headers, where Debian has both: MinGW's zlib's, which minizip includes.
cp "/usr/$host/include/zlib.h" "/usr/$host/include/zconf.h" "$minizip_prefix/include/"

# libxlsxwriter with that minizip, as Debian builds it with its own; its MD5
# (for images, which the program's workbooks have none of) is the bundled one.
xlsx_tree=$(fetch_source libxlsxwriter libxlsxwriter-dev)
xlsx_prefix=$cache/$(basename "$(dirname "$xlsx_tree")" | tr _ -)
build_into "$xlsx_tree" "$xlsx_prefix" \
  -DBUILD_SHARED_LIBS=OFF -DUSE_SYSTEM_MINIZIP=ON -DBUILD_TESTS=OFF -DBUILD_EXAMPLES=OFF \
  -DMINIZIP_INCLUDE_DIR="$minizip_prefix/include" -DMINIZIP_LIBRARY="$minizip_prefix/lib/libminizip.a"

printf '%s;%s;%s;%s;%s;%s\n' "$sdl_prefix" "$png_prefix" "$gmp_prefix" "$mpfr_prefix" "$minizip_prefix" "$xlsx_prefix"
