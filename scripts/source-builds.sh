# What the scripts that build libraries from Debian's source packages share:
# finding the source of the release the Linux build links, and building a
# CMake project into a prefix of the cache once. Sourced, from the top of the
# checkout, with `toolchain` (the CMake toolchain file, empty for the host)
# and `jobs` set.

sources=${TORVELIN_CACHE:-$HOME/.cache/torvelin}/debian-source

# The Debian source of the upstream release in the Linux development package.
# Debian's archive may have moved on to a newer revision of that release (a
# security fix), or serve the sources of only some; the newest revision it
# serves is the one built, and once unpacked it is kept.
fetch_source() {
  local source=$1 linux_package=$2 upstream version versions release failures
  upstream=$(dpkg-query -W -f='${source:Upstream-Version}' "$linux_package")
  failures=$(mktemp)
  # The first fetch enables Debian's source lines.
  [ -n "$(apt-cache showsrc "$source" 2>/dev/null)" ] || scripts/debian-source.sh "$source" > /dev/null 2>> "$failures" || true
  # A revision's release, its epoch aside, is the upstream version.
  versions=$(apt-cache showsrc "$source" | awk '/^Version:/ { print $2 }' | sort -V -r -u |
             while read -r version; do release=${version%-*}; [ "${release#*:}" != "$upstream" ] || echo "$version"; done)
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
  cmake -S "$tree" -B "$work" -G "Unix Makefiles" ${toolchain:+--toolchain "$toolchain"} \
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

# Debian builds minizip with autotools; its few sources make the static
# library here: build_minizip_into TREE PREFIX CC AR SOURCE... (ioapi,
# unzip, zip, and iowin32 for Windows), with the compiler's flags in
# minizip_flags. Its headers go into PREFIX/include/minizip.
build_minizip_into() {
  local tree=$1 prefix=$2 cc=$3 ar=$4; shift 4
  [ -e "$prefix/.built" ] && return
  local work=$prefix.build source
  rm -rf "$work" "$prefix"
  mkdir -p "$work" "$prefix/lib" "$prefix/include/minizip"
  for source in "$@"; do
    # shellcheck disable=SC2086
    "$cc" -O2 ${minizip_flags:-} -c "$tree/$source.c" -o "$work/$source.o" 2>> "$work.log" || {
      echo "$0: building $prefix failed; the last lines of $work.log:" >&2
      tail -n 30 "$work.log" >&2
      exit 1
    }
  done
  "$ar" rcs "$prefix/lib/libminizip.a" "$work"/*.o
  for source in "$@" crypt; do
    [ -e "$tree/$source.h" ] && cp "$tree/$source.h" "$prefix/include/minizip/"
  done
  cp "$tree/debian/copyright" "$prefix/copyright"
  touch "$prefix/.built"
  rm -rf "$work" "$work.log"
}
