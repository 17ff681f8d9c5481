#!/usr/bin/env bash
# Makes the packages from the release build into build/packages/: the Debian
# package (torvelin_VERSION-1_ARCH.deb), and the Windows zip
# (torvelin-VERSION-windows-x86_64.zip) when the tree has a `windows` preset.
set -euo pipefail
cd "$(dirname "$0")/.."
out=build/packages
mkdir -p "$out"

cmake --preset release > /dev/null
cmake --build --preset release -j "$(nproc)"
cpack --config build/release/CPackConfig.cmake -G DEB -B build/release/packages
mv build/release/packages/torvelin_*.deb "$out/"

# ---- HOOK: the Windows zip ------------------------------------------------
# Runs once CMakePresets.json has a `windows` configure preset; what the zip
# holds is set under if(WIN32) in packaging/packaging.cmake. Not yet run
# against a real Windows build: whoever lands it checks the zip's contents.
if grep -q '"name": *"windows"' CMakePresets.json; then
  cmake --preset windows > /dev/null
  cmake --build build/windows -j "$(nproc)" --target torvelin torvelin_text_manual
  cpack --config build/windows/CPackConfig.cmake -G ZIP -B build/windows/packages
  mv build/windows/packages/torvelin-*-windows-x86_64.zip "$out/"
fi
# ---- end of the hook ------------------------------------------------------

ls -l "$out"
