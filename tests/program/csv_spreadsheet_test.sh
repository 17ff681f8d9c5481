#!/usr/bin/env bash
# The CSV of --records and --history as a spreadsheet and a strict reader
# take it, with record files shared by a hostile player: names that are
# formulas, and letters beyond ASCII. A strict reader (Python's csv,
# strict) reads every name back with a ' before the formula-like ones, and
# LibreOffice converting the CSV (as it opens one) evaluates no formula and
# keeps every name's letters; the same CSV without the ' is checked to give
# LibreOffice formulas, so that the test can tell. With a byte-order mark,
# as the Windows program and the browser page write it, the first cell is
# still the header's.
# Usage: csv_spreadsheet_test.sh PROGRAM SAMPLE-GAME
set -euo pipefail
program=$(realpath "$1")
sample=$(realpath "$2")
data_doc=$(realpath "$(dirname "$0")/../../docs/data.md")
# shellcheck source=../support/shell_test.sh
. "$(dirname "$0")/../support/shell_test.sh"
skip_without python3 soffice

copy_game "$sample" "$work/game"
set_name() {  # track, field, name as the record file holds it
  sed -i "s/^$2 .*/$2 $3\r/" "$work/game/tracks/$1/records.txt"
}
# In the record files' code page 437, 0x81 is u with diaeresis.
set_name atlanta PLRNM '=HYPERLINK("http:\/\/x","y")'
set_name bristol PLRNM "=cmd|' \/C calc'!A0"
set_name chrltte PLRNM '+1+1'
set_name darlingt PLRNM '-2+3'
set_name dover PLRNM '@SUM(A1:A2)'
set_name mrtnsvil PLRNM "$(printf 'Ren\x82_M\x81ller')"
(cd "$work/game" && printf '\n\n\n' | "$program" > /dev/null)
cd "$work"
"$program" -C game --records --format csv < /dev/null > records.csv || fail "--records: exit status $?"
"$program" -C game --history --format csv < /dev/null > history.csv || fail "--history: exit status $?"

# The strict reader: every record of six fields, every name as written, the
# formula-like ones after a '.
cat > names.py << 'EOF'
import csv, sys
expected = ["'=HYPERLINK(\"http://x\",\"y\")", "'=cmd|' /C calc'!A0", "'+1+1", "'-2+3", "'@SUM(A1:A2)",
            "Ren\u00e9 M\u00fcller"]
column = int(sys.argv[2])
with open(sys.argv[1], newline="", encoding="utf-8-sig") as f:
    rows = list(csv.reader(f, strict=True))
if any(len(row) != 6 for row in rows):
    sys.exit("a record without six fields")
names = [row[column] for row in rows[1:7]]
if names != expected:
    sys.exit(f"names read back: {names}")
EOF
python3 names.py records.csv 3 || fail "records.csv read strictly"
python3 names.py history.csv 4 || fail "history.csv read strictly"

# LibreOffice: every cell of the converted sheet, and its formulas.
cat > cells.py << 'EOF'
import re, sys
sheet = open(sys.argv[1], encoding="utf-8").read()
for cell in re.finditer(r"<table:table-cell([^>]*)>(.*?)</table:table-cell>", sheet, re.S):
    text = re.sub(r"<[^>]+>", "", cell.group(2)).strip()
    for entity, character in (("&apos;", "'"), ("&quot;", '"'), ("&lt;", "<"), ("&gt;", ">"), ("&amp;", "&")):
        text = text.replace(entity, character)
    print(("formula " if "table:formula" in cell.group(1) else "") + text)
EOF
for file in records.csv history.csv; do
  # Without the ' the same cells would be formulas.
  sed "s/\"'=/\"=/; s/,'\([-+@=]\)/,\1/g" "$file" > "unguarded-$file"
  # A byte-order mark, as the Windows program and the page write.
  printf '\xef\xbb\xbf' | cat - "$file" > "marked-$file"
done
convert() {  # directory, filter options or "", csv files...: converts them in one run of LibreOffice
  local directory=$1 options=$2
  shift 2
  mkdir "$directory"
  soffice -env:UserInstallation="file://$work/libreoffice" --headless ${options:+--infilter="$options"} \
    --convert-to fods --outdir "$directory" "$@" > "$directory/log.txt" 2>&1 \
    || fail "soffice: $(cat "$directory/log.txt")"
}
# As a player converts a CSV with the import docs/data.md gives (UTF-8),
# and as LibreOffice takes one with no import given, which reads Latin-1:
# neither evaluates a formula.
convert plain "" records.csv history.csv unguarded-records.csv unguarded-history.csv
convert utf-8 "CSV:44,34,76,1" records.csv history.csv marked-records.csv marked-history.csv \
  unguarded-records.csv unguarded-history.csv
grep -qF -- '--infilter="CSV:44,34,76,1"' "$data_doc" \
  || fail "docs/data.md does not give the import this test uses"
cells() { python3 cells.py "$1" > cells.txt || fail "no sheet $1: $(cat plain/log.txt utf-8/log.txt)"; }
for file in records history; do
  cells "plain/$file.fods"
  ! grep -q '^formula' cells.txt || fail "LibreOffice evaluated formulas of $file.csv: $(grep '^formula' cells.txt)"
  cells "plain/unguarded-$file.fods"
  [ "$(grep -c '^formula' cells.txt)" -ge 2 ] || fail "the unguarded $file.csv gave LibreOffice no formulas: the test cannot tell"
  cells "utf-8/unguarded-$file.fods"
  [ "$(grep -c '^formula' cells.txt)" -ge 2 ] || fail "the unguarded $file.csv, imported, gave no formulas: the test cannot tell"
  cells "utf-8/$file.fods"
  ! grep -q '^formula' cells.txt || fail "LibreOffice, importing $file.csv, evaluated formulas: $(grep '^formula' cells.txt)"
  grep -qx "René Müller" cells.txt || fail "$file.csv in LibreOffice lost the name's letters: $(grep -i ller cells.txt)"
  grep -qxF "'=HYPERLINK(\"http://x\",\"y\")" cells.txt || fail "$file.csv in LibreOffice: no link's text"
  cells "utf-8/marked-$file.fods"
  first=$(head -n 1 cells.txt)
  [ "$first" = section ] || [ "$first" = date ] || fail "marked-$file.csv's first cell in LibreOffice: $first"
done
echo "the CSVs' names read back as names, in a strict reader and in LibreOffice"
