#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# The layering check against a copy of the tree with one fault planted at a
# time: each is told, by name, and the tree as it is, with a script of the
# page importing one of the page's platform, passes.
# Usage: include_rules_faults_test.sh SOURCE-ROOT
set -uo pipefail
root=$(realpath "${1:?source root}")
check=$(dirname "$(realpath "$0")")/include_rules_test.sh
# shellcheck source=../support/shell_test.sh
. "$(dirname "$0")/../support/shell_test.sh"
skip_without perl realpath

fresh_tree() {
  rm -rf "$work/tree"
  mkdir -p "$work/tree/docs"
  cp -r "$root/src" "$work/tree/src"
  cp "$root/docs/architecture.md" "$work/tree/docs/"
}

# Each fault in three: the file a text is added to, the text, and what the
# check says of it.
# shellcheck disable=SC2016  # the backquotes are the table's own
faults=(
  src/log/CMakeLists.txt 'target_link_libraries(torvelin_log\n  PUBLIC torvelin_speed)'
  "src/log links the room speed, which none of its files includes"
  src/screen/cp437.cpp '#include "speed/lap_speed.h"'
  "src/screen includes speed/ but links none of its libraries"
  src/console/plain_console.cpp '#include "log/report_log.h"'
  "console/plain_console.cpp includes log/report_log.h: includes run to lower ranks only"
  src/vocabulary/track_table.cpp '#include "report/report_run.h"'
  "vocabulary/track_table.cpp includes report/report_run.h: includes run to lower ranks only"
  src/program/main_terminal.cpp '#include "platform/posix/clock_posix.h"'
  "implementations are private"
  src/watch/CMakeLists.txt 'target_link_libraries(torvelin_watch PUBLIC torvelin_core)'
  "src/watch links torvelin_core, which is no room's"
  src/screen/cells.js "import {\n  drawn,\n  kept as shown,\n} from '../program/page/page.js';"
  "screen/cells.js imports program/page/page.js: imports run to lower ranks only"
  src/platform/web/keys_web.js "export * from '../../program/page/page.js';"
  "platform/web/keys_web.js imports program/page/page.js: the page's platform imports only its own scripts"
  src/platform/web/files_web.js "const module = await import('./torvelin.js');"
  "platform/web/files_web.js imports program/torvelin.js: the page's platform imports only its own scripts"
  src/program/page/page.js "import { h } from 'preact';"
  "program/page/page.js imports preact: the page's scripts import only the page's own files"
  src/platform/posix/clock_posix.cpp '#include <sys/inotify.h>'
  "Linux-only headers outside the *_linux files"
  src/platform/posix/clock_unix.cpp '// a clock'
  "platform/posix/clock_unix.cpp: a platform file is named <service>_<system>"
  src/extra/extra.h '#pragma once'
  "src/extra: every folder of src/ is a room that src/rooms.txt ranks"
  src/rooms.txt '5 extra a room of no folder'
  "src/rooms.txt names a room extra that src/ does not have"
  docs/architecture.md '| 52 | `log` | the log |'
  "docs/architecture.md: its table of rooms is not src/rooms.txt's list"
)

scenario="the tree as it is"
fresh_tree
mkdir -p "$work/tree/src/platform/web"
printf 'export function readFile() {}\n' > "$work/tree/src/platform/web/files_web.js"
printf "import { readFile } from '../../platform/web/files_web.js';\nimport { other } from './files_web.js';\n" \
  >> "$work/tree/src/program/page/page.js"
"$check" "$work/tree" > "$work/told" || fail "the check refuses the tree: $(cat "$work/told")"

for ((at = 0; at < ${#faults[@]}; at += 3)); do
  file=${faults[at]} text=${faults[at + 1]} expected=${faults[at + 2]}
  scenario="$file: $text"
  fresh_tree
  mkdir -p "$(dirname "$work/tree/$file")"
  printf '\n%b\n' "$text" >> "$work/tree/$file"
  if "$check" "$work/tree" > "$work/told"; then fail "the check passes"; fi
  grep -qF -- "$expected" "$work/told" || fail "the check says: $(cat "$work/told")"
done
echo "every planted fault is told"
