#!/usr/bin/env bash
# The program itself saves the pages of a complete run of the sample game:
# the same images, pixel for pixel, as the Linux build's recorded pages of
# the same run, but for the row with the clock (the second).
# Usage: saved_pages_test.sh PROGRAM SAMPLE-GAME RECORDED-DIR [EMULATOR...]
set -euo pipefail
program=$(realpath "$1")
sample=$(realpath "$2")
recorded=$(realpath "$3")
shift 3
# shellcheck source=../support/shell_test.sh
. "$(dirname "$0")/../support/shell_test.sh"
skip_without compare

copy_game "$sample" "$work/game"
cd "$work/game"
printf '\r\n\r\n\r\n' | "$@" "$program" --save-pages shots > /dev/null || fail "exit status $?"
[ "$(ls shots)" = "$(cd "$recorded" && ls complete-page-*.png | sed 's/^complete-//')" ] \
  || fail "the pages saved: $(ls shots | tr '\n' ' ')"
differing() {  # image, recorded image, region: the number of pixels that differ there
  compare -metric AE "$1[$3]" "$2[$3]" null: 2>&1 || true
}
for page in shots/page-*.png; do
  expected=$recorded/complete-$(basename "$page")
  for region in 640x16+0+0 640x448+0+32; do
    [ "$(differing "$page" "$expected" "$region")" = 0 ] \
      || fail "$page differs from $expected in $region: $(differing "$page" "$expected" "$region") pixels"
  done
done
echo "the saved pages are the recorded ones"
