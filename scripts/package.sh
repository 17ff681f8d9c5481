#!/usr/bin/env bash
# Makes the packages from the release build into build/packages/: the Debian
# packages (torvelin_VERSION-1_ARCH.deb, and torvelin-vga_VERSION-1_ARCH.deb
# where SDL2 is installed), the Windows zip
# (torvelin-VERSION-windows-x86_64.zip) and the page's zip
# (torvelin-VERSION-web.zip).
set -euo pipefail
cd "$(dirname "$0")/.."
out=build/packages
# shellcheck source=scripts/script-settings.sh
. scripts/script-settings.sh
mkdir -p "$out"

cmake --preset release > /dev/null
cmake --build --preset release -j "$jobs"
cpack --config build/release/CPackConfig.cmake -G DEB -B build/release/packages
mv build/release/packages/*.deb "$out/"

# The Windows zip, cross-compiled with MinGW-w64; what it holds is set under
# if(WIN32) in packaging/packaging.cmake. The build draws the icon with a
# tool of its own under Wine, in a prefix of the build tree's own.
use_wine_prefix "${WINEPREFIX:-$PWD/build/windows-release/wine-prefix}"
cmake --preset windows-release > /dev/null
cmake --build --preset windows-release -j "$jobs"
cpack --config build/windows-release/CPackConfig.cmake -G ZIP -B build/windows-release/packages
mv build/windows-release/packages/torvelin-*-windows-x86_64.zip "$out/"
wineserver -k > /dev/null 2>&1 || true

version=$(sed -n 's/^project(torvelin VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)

# The page's zip, built with emscripten: torvelin.html, the whole page in one
# file to open from the disk, and site/, its files for a web server, with the
# texts beside them. Nothing of the build tree goes in.
cmake --preset web > /dev/null
cmake --build --preset web -j "$jobs" --target torvelin_web_page
web=build/web/zip/torvelin-$version-web
rm -rf "$web"
mkdir -p "$web"
cp build/web/torvelin.html "$web/"
cp -r build/web/site "$web/site"
cp build/web/packaging/web/zip/README.txt build/web/packaging/web/zip/LICENSE.txt \
   build/web/packaging/web/zip/THIRD-PARTY.txt "$web/"
rm -f "$out/torvelin-$version-web.zip"
(cd "$(dirname "$web")" && zip -qrX - "$(basename "$web")") > "$out/torvelin-$version-web.zip"

# The GPL asks for the corresponding source beside the programs.
git archive --format=zip --prefix="torvelin-$version/" -o "$out/torvelin-$version-source.zip" HEAD

ls -l "$out"
