#!/usr/bin/env bash
# scripts/debian-source.sh against a stand-in for apt-get that offers one
# source package made here: fetched and unpacked once into the cache, its
# upstream part alone where Debian's part is not offered, and an upstream
# tarball whose checksum is not the one the index lists refused.
# Usage: debian_source_test.sh SCRIPT
set -euo pipefail
script=$(realpath "$1")
# shellcheck source=../support/shell_test.sh
. "$(dirname "$0")/../support/shell_test.sh"
skip_without dpkg-source sha256sum flock

scenario="setting up"

# The package: an upstream tarball and Debian's part, as dpkg-source builds them.
mkdir -p "$work/archive/sample-1.0"
cd "$work/archive"
echo "upstream text" > sample-1.0/README
tar -czf sample_1.0.orig.tar.gz sample-1.0
mkdir -p sample-1.0/debian/source
echo "3.0 (quilt)" > sample-1.0/debian/source/format
printf 'Source: sample\nMaintainer: Nobody <nobody@example.org>\n\nPackage: sample\nArchitecture: all\nDescription: a sample\n a sample\n' \
  > sample-1.0/debian/control
printf 'sample (1.0-1) unstable; urgency=low\n\n  * A sample.\n\n -- Nobody <nobody@example.org>  Thu, 24 Dec 2026 00:00:00 +0000\n' \
  > sample-1.0/debian/changelog
dpkg-source -b sample-1.0 > /dev/null 2>&1 || fail "dpkg-source cannot build the sample"
rm -rf sample-1.0

# apt-get as the script uses it: the files' list, the download into the
# current directory (noted in downloads.log; the files named in withheld are
# not offered), and an index refresh that changes nothing.
mkdir "$work/bin"
cat > "$work/bin/apt-get" << EOF
#!/usr/bin/env bash
archive="$work/archive"
case " \$* " in
  *" --print-uris "*)
    [[ " \$* " == *" sample "* ]] || exit 100
    for file in sample_1.0-1.dsc sample_1.0.orig.tar.gz sample_1.0-1.debian.tar.xz; do
      echo "'http://archive.example/\$file' \$file \$(stat -c %s "\$archive/\$file") SHA256:\$(sha256sum < "\$archive/\$file" | cut -d' ' -f1)"
    done ;;
  *" --download-only "*)
    echo download >> "$work/downloads.log"
    status=0
    for file in sample_1.0-1.dsc sample_1.0.orig.tar.gz sample_1.0-1.debian.tar.xz; do
      if grep -qx "\$file" "$work/withheld" 2> /dev/null; then
        echo "E: Failed to fetch http://archive.example/\$file  404  Not Found" >&2; status=100
      elif [ -f "$work/tampered" ] && [ "\$file" = sample_1.0.orig.tar.gz ]; then
        echo tampered > "\$file"
      else
        cp "\$archive/\$file" .
      fi
    done
    exit \$status ;;
  *" update "*) ;;
  *) echo "unexpected apt-get \$*" >&2; exit 100 ;;
esac
EOF
chmod +x "$work/bin/apt-get"
export PATH="$work/bin:$PATH"
downloads() { [ -f "$work/downloads.log" ] && wc -l < "$work/downloads.log" || echo 0; }

scenario="the whole package, fetched once"
export TORVELIN_CACHE="$work/cache"
tree=$("$script" sample 2> "$work/err") || fail "exit status $?: $(cat "$work/err")"
[ "$tree" = "$work/cache/debian-source/sample_1.0-1/sample-1.0" ] || fail "printed $tree"
[ "$(cat "$tree/README")" = "upstream text" ] && [ -f "$tree/debian/control" ] || fail "not unpacked whole"
[ "$("$script" sample 2> /dev/null)" = "$tree" ] || fail "a second call printed another tree"
[ "$(downloads)" -eq 1 ] || fail "$(downloads) downloads for two calls"

scenario="the upstream part alone, Debian's part not offered"
echo sample_1.0-1.debian.tar.xz > "$work/withheld"
tree=$("$script" --upstream sample 2> "$work/err") || fail "exit status $?: $(cat "$work/err")"
[ "$tree" = "$work/cache/debian-source/sample_1.0-1.upstream/sample-1.0" ] || fail "printed $tree"
[ "$(cat "$tree/README")" = "upstream text" ] && [ ! -e "$tree/debian" ] || fail "not the upstream tree"
[ ! -s "$work/err" ] || fail "complained: $(cat "$work/err")"
rm -rf "$work/cache" "$work/downloads.log"
if "$script" sample > /dev/null 2> "$work/err"; then fail "the whole package passed without Debian's part"; fi
grep -q "apt-get source sample failed" "$work/err" || fail "said: $(cat "$work/err")"
rm "$work/withheld"

scenario="an upstream tarball that is not the one the index lists"
rm -rf "$work/cache"
touch "$work/tampered"
if "$script" --upstream sample > /dev/null 2> "$work/err"; then fail "the tampered tarball was taken"; fi
grep -q "did not fetch one upstream tarball with the checksum Debian lists" "$work/err" || fail "said: $(cat "$work/err")"
[ -z "$(find "$work/cache/debian-source" -name .unpacked)" ] || fail "something was left as unpacked"
rm "$work/tampered"

# As root the script would enable Debian's source lines in /etc/apt.
if [ "$(id -u)" -ne 0 ]; then
  scenario="no source index, not root"
  if "$script" no-such-package > /dev/null 2> "$work/err"; then fail "it succeeded"; fi
  grep -q "no source index for no-such-package: run scripts/install-deps.sh" "$work/err" || fail "said: $(cat "$work/err")"
fi

scenario="the command line"
for arguments in "" "a b" "--upstream" "-x sample" "--upstream --upstream sample"; do
  # shellcheck disable=SC2086
  if "$script" $arguments > /dev/null 2> "$work/err"; then fail "accepted '$arguments'"; fi
  grep -q "^usage: " "$work/err" || fail "'$arguments': $(cat "$work/err")"
done
echo "debian-source.sh: all scenarios passed"
