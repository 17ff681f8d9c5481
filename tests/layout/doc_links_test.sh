#!/usr/bin/env bash
# Every relative link and picture of the README and of the guides in docs/
# leads somewhere: the file is there, and a #part names one of its headings.
# The README links every guide, so that none is left where nobody finds it.
# Usage: doc_links_test.sh ROOT   (the source tree, or the folder a package
# installs the README and docs/ into)
set -euo pipefail
root=$1
export LC_ALL=C
failed=0
fail() { echo "FAIL: $*" >&2; failed=1; }

# The text outside fenced code blocks, where a "#" starts a shell comment.
outside_code() { awk '/^```/ { code = !code; next } !code' "$1"; }
# Each heading as the anchor a Markdown viewer gives it.
anchors() {
  outside_code "$1" | sed -n 's/^#\{1,6\} //p' | tr '[:upper:]' '[:lower:]' | sed -e 's/[^a-z0-9 _-]//g' -e 's/ /-/g'
}
# The targets of [text](target) and <img src="target">, code spans aside.
targets() {
  outside_code "$1" | sed -e 's/`[^`]*`//g' | grep -oE '\]\([^)]+\)|src="[^"]+"' \
    | sed -E -e 's/^\]\((.*)\)$/\1/' -e 's/^src="(.*)"$/\1/' || true
}

pages=("$root/README.md" "$root"/docs/*.md)
for page in "${pages[@]}"; do
  [ -f "$page" ] || { fail "no ${page#"$root"/}"; continue; }
  while read -r target; do
    case $target in http://* | https://* | mailto:*) continue ;; esac
    file=${target%%#*}
    part=""
    [[ $target != *"#"* ]] || part=${target#*#}
    path=$(dirname "$page")/$file
    [ -n "$file" ] || path=$page
    if [ ! -e "$path" ]; then
      fail "${page#"$root"/} links $target, which is not there"
    elif [ -n "$part" ] && ! anchors "$path" | grep -qxF -- "$part"; then
      fail "${page#"$root"/} links $target: $file has no heading #$part"
    fi
  done < <(targets "$page")
done

for guide in "$root"/docs/*.md; do
  targets "$root/README.md" | sed 's/#.*//' | grep -qxF "docs/$(basename "$guide")" || fail "the README does not link docs/$(basename "$guide")"
done

[ "$failed" -eq 0 ] || exit 1
echo "1 passed, 0 failed"
