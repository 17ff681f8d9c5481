#!/usr/bin/env bash
# Builds the libraries the Windows program links, SDL2 and libpng, as static
# MinGW-w64 libraries from Debian's own source packages, of the upstream
# release the Linux build links, and links libpng with Debian's MinGW zlib
# (libz-mingw-w64-dev). Each goes into a prefix of its own in the cache,
#   ${TORVELIN_CACHE:-$HOME/.cache/torvelin}/mingw-w64/<source>-<version>/
# and is built only once. Prints the prefixes, separated by ';', for
# CMAKE_FIND_ROOT_PATH.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
cache=${TORVELIN_CACHE:-$HOME/.cache/torvelin}/mingw-w64
sources=${TORVELIN_CACHE:-$HOME/.cache/torvelin}/debian-source
toolchain=$root/cmake/mingw-w64-x86_64.cmake
jobs=$(nproc)
[ "$jobs" -le 8 ] || jobs=8

# The Debian source of the upstream release in the Linux development package.
# Debian's archive may have moved on to a newer revision of that release (a
# security fix), or serve the sources of only some; the newest revision it
# serves is the one built, and once unpacked it is kept.
fetch_source() {
  local source=$1 linux_package=$2 upstream version versions failures
  upstream=$(dpkg-query -W -f='${source:Upstream-Version}' "$linux_package")
  failures=$(mktemp)
  # The first fetch enables Debian's source lines.
  [ -n "$(apt-cache showsrc "$source" 2>/dev/null)" ] || scripts/debian-source.sh "$source" > /dev/null 2>> "$failures" || true
  versions=$(apt-cache showsrc "$source" | awk '/^Version:/ { print $2 }' | sort -V -r -u |
             while read -r version; do [ "${version%-*}" != "$upstream" ] || echo "$version"; done)
  for version in $versions; do
    if [ -e "$sources/${source}_$version/.unpacked" ]; then
      scripts/debian-source.sh "$source=$version"; rm -f "$failures"; return
    fi
  done
  for version in $versions; do
    if scripts/debian-source.sh "$source=$version" 2>> "$failures"; then rm -f "$failures"; return; fi
  done
  cat "$failures" >&2
  rm -f "$failures"
  echo "$0: Debian serves no source of $source $upstream, the release $linux_package has" >&2
  return 1
}

# Configures, builds and installs one CMake project into its prefix; the
# prefix is published only when complete.
build_into() {
  local tree=$1 prefix=$2; shift 2
  [ -e "$prefix/.built" ] && return
  local work=$prefix.build
  rm -rf "$work" "$prefix"
  cmake -S "$tree" -B "$work" -G "Unix Makefiles" --toolchain "$toolchain" \
        -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" "$@" > "$work.log" 2>&1 &&
  cmake --build "$work" -j "$jobs" >> "$work.log" 2>&1 &&
  cmake --install "$work" >> "$work.log" 2>&1 || {
    echo "$0: building $prefix failed; the last lines of $work.log:" >&2
    tail -n 30 "$work.log" >&2
    exit 1
  }
  cp "$tree/debian/copyright" "$prefix/copyright"
  touch "$prefix/.built"
  rm -rf "$work" "$work.log"
}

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

printf '%s;%s\n' "$sdl_prefix" "$png_prefix"
