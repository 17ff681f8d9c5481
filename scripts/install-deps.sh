#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, when missing.
# With --build, only those the build needs (what scripts/run-sample.sh uses).
# Safe to run again; does nothing when everything is there.
set -euo pipefail

build_packages=(cmake g++ make libncurses-dev gzip libpng-dev zlib1g-dev libsdl2-dev libminizip-dev libxlsxwriter-dev)
test_packages=(locales dpkg-dev file libgtest-dev libgmock-dev libgmp-dev libmpfr-dev libbenchmark-dev tmux util-linux time strace stress-ng clang libclang-rt-14-dev hyperfine
               libx11-dev xvfb xdotool imagemagick dosbox nasm
               libreoffice-calc-nogui python3-openpyxl
               g++-mingw-w64-x86-64-posix libz-mingw-w64-dev wine64 wine googletest groff-base zip unzip lintian
               autoconf automake libtool
               emscripten node-acorn chromium chromium-driver python3-selenium python3-pil)
# npm for the browser test's axe-core, from Debian only where no npm is
# there: a Node.js from elsewhere carries its own, which Debian's conflicts with.
command -v npm > /dev/null || test_packages+=(npm)
packages=("${build_packages[@]}")
[ "${1:-}" = "--build" ] || packages+=("${test_packages[@]}")
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -ne 0 ]; then
  if [ "$(id -u)" -ne 0 ]; then
    echo "missing packages: ${missing[*]} (run this script as root to install them)" >&2
    exit 1
  fi
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The sources the build reads from Debian's source packages, fetched once into
# the cache (as root the first time, which enables Debian's source lines).
"$(dirname "$0")/debian-source.sh" --upstream dosbox > /dev/null
# The statically linked program's libxlsxwriter, built from its source
# package into the cache (Debian ships only the shared one).
"$(dirname "$0")/host-libraries.sh" > /dev/null
# The Windows build's SDL2 and libpng, and the speed tests' GMP and MPFR,
# built from their source packages into the cache.
[ "${1:-}" = "--build" ] || "$(dirname "$0")/windows-libraries.sh" > /dev/null
# The browser build's zlib, libpng, GMP and MPFR, likewise.
[ "${1:-}" = "--build" ] || "$(dirname "$0")/web-libraries.sh" > /dev/null
# axe-core for the browser test's accessibility check, from the npm registry
# at the version tests/e2e/axe locks, once into the cache.
if [ "${1:-}" != "--build" ]; then
  axe=${TORVELIN_CACHE:-$HOME/.cache/torvelin}/axe-core
  lock="$(dirname "$0")/../tests/e2e/axe/package-lock.json"
  if ! cmp -s "$lock" "$axe/package-lock.json" || [ ! -e "$axe/node_modules/axe-core/axe.min.js" ]; then
    mkdir -p "$axe"
    cp "$(dirname "$0")/../tests/e2e/axe/package.json" "$lock" "$axe/"
    (cd "$axe" && npm ci --no-audit --no-fund --silent)
  fi
fi
