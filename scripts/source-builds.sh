# What the scripts that build libraries from Debian's source packages share:
# finding the source of the release the Linux build links, and building a
# CMake or autotools project into a prefix of the cache once. Sourced, from the
# top of the checkout, with `toolchain` (the CMake toolchain file, empty for
# the host) and `jobs`
# set; for autotools, `configure_with` and `make_with` may name a command each
# that runs configure and make (emscripten's emconfigure and emmake).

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

# Builds into a prefix once: `steps tree prefix work args...` runs with its
# output in a log, whose last lines are shown when it fails; the prefix is
# published, with the source's licence, only when complete.
build_once() {
  local steps=$1 tree=$2 prefix=$3; shift 3
  [ -e "$prefix/.built" ] && return
  local work=$prefix.build
  rm -rf "$work" "$prefix"
  "$steps" "$tree" "$prefix" "$work" "$@" > "$work.log" 2>&1 || {
    echo "$0: building $prefix failed; the last lines of $work.log:" >&2
    tail -n 30 "$work.log" >&2
    exit 1
  }
  cp "$tree/debian/copyright" "$prefix/copyright"
  touch "$prefix/.built"
  rm -rf "$work" "$work.log"
}

# Configures, builds and installs one CMake project into its prefix.
build_into() { build_once cmake_steps "$@"; }
cmake_steps() {
  local tree=$1 prefix=$2 work=$3; shift 3
  cmake -S "$tree" -B "$work" -G "Unix Makefiles" ${toolchain:+--toolchain "$toolchain"} \
        -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" "$@" &&
  cmake --build "$work" -j "$jobs" &&
  cmake --install "$work"
}

# Configures, builds and installs one autotools project into its prefix, in a
# copy of its tree: with --autoreconf first, the build system regenerated as
# Debian's own build does, for a source whose makefiles still name parts
# Debian leaves out (that rewrites the tree). Only the libraries and headers
# are built: the projects' own test suites stay out.
build_autotools_into() {
  local regenerate=false
  if [ "$1" = --autoreconf ]; then regenerate=true; shift; fi
  local tree=$1 prefix=$2; shift 2
  build_once autotools_steps "$tree" "$prefix" "$regenerate" "$@"
}
autotools_steps() {
  local tree=$1 prefix=$2 work=$3 regenerate=$4; shift 4
  mkdir -p "$work" &&
  cp -a "$tree" "$work/source" &&
  { ! "$regenerate" || (cd "$work/source" && autoreconf --force --install); } &&
  (cd "$work/source" && ${configure_with:-} ./configure --prefix="$prefix" --enable-static --disable-shared "$@") &&
  ${make_with:-} make -C "$work/source" -j "$jobs" &&
  ${make_with:-} make -C "$work/source" install
}

# Debian builds minizip with autotools; its few sources make the static
# library here: build_minizip_into TREE PREFIX CC AR SOURCE... (ioapi,
# unzip, zip, and iowin32 for Windows), with the compiler's flags in
# minizip_flags. Its headers go into PREFIX/include/minizip.
build_minizip_into() { build_once minizip_steps "$@"; }
minizip_steps() {
  local tree=$1 prefix=$2 work=$3 cc=$4 ar=$5 source; shift 5
  mkdir -p "$work" "$prefix/lib" "$prefix/include/minizip" || return 1
  for source in "$@"; do
    # shellcheck disable=SC2086
    "$cc" -O2 ${minizip_flags:-} -c "$tree/$source.c" -o "$work/$source.o" || return 1
  done
  "$ar" rcs "$prefix/lib/libminizip.a" "$work"/*.o || return 1
  for source in "$@" crypt; do
    if [ -e "$tree/$source.h" ]; then cp "$tree/$source.h" "$prefix/include/minizip/" || return 1; fi
  done
}
