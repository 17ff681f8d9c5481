#!/usr/bin/env bash
# cmake/bundle_scripts.py on small modules of its own: the bundle runs as a
# classic script under node with each module's own names kept apart, the
# imported modules run first and once, and renamed imports work; a form it
# does not carry over (a default export, a reassigned export, a module that
# is not there, modules that import one another) is refused with its file
# and line, and no bundle is written.
# Usage: bundle_scripts_test.sh BUNDLER
set -euo pipefail
bundler=$(realpath "$1")
# shellcheck source=../support/shell_test.sh
. "$(dirname "$0")/../support/shell_test.sh"
skip_without python3 node

scenario="a page's modules"
mkdir -p "$work/src/platform/web" "$work/src/program/page"
cat > "$work/src/platform/web/count_web.js" <<'JS'
const state = { runs: 0 };
state.runs += 1;
function secret() { return 'platform'; }
export const counted = state;
export function name() { return secret(); }
JS
cat > "$work/src/program/page/view.js" <<'JS'
import { counted, name as platformName } from '../../platform/web/count_web.js';
function secret() { return 'view'; }
export class View { describe() { return `${secret()} over ${platformName()}`; } }
export const runs = () => counted.runs;
JS
cat > "$work/src/program/page/page.js" <<'JS'
import { View, runs } from './view.js';
import {
  counted,
} from '../../platform/web/count_web.js';
globalThis.answer = `${new View().describe()}, ${runs()} run, ${counted.runs} seen`;
JS
python3 "$bundler" "$work/src" "$work/src/program/page/page.js" "$work/page.js" || fail "the modules are refused"
answer=$(node -e "require('vm').runInThisContext(require('fs').readFileSync('$work/page.js', 'utf8'));
                  console.log(globalThis.answer);") || fail "the bundle does not run as a classic script"
[ "$answer" = "view over platform, 1 run, 1 seen" ] || fail "the bundle answers \"$answer\""

while IFS='|' read -r what text line; do
  scenario="refused: $what"
  printf '%b' "$text" > "$work/src/program/page/page.js"
  rm -f "$work/refused.js"
  if python3 "$bundler" "$work/src" "$work/src/program/page/page.js" "$work/refused.js" 2> "$work/why"; then
    fail "bundled"
  fi
  grep -q "$line" "$work/why" || fail "the refusal says $(cat "$work/why"), not $line"
  [ ! -e "$work/refused.js" ] || fail "a bundle is written all the same"
done <<'CASES'
a default export|// a page\nexport default function start() {}\n|program/page/page.js:2
a reassigned export|export let count = 0;\n|program/page/page.js:1
a module that is not there|import { x } from './missing.js';\n|program/page/page.js:1
an import of the whole module|import * as view from './view.js';\n|program/page/page.js:1
CASES

scenario="modules that import one another"
echo "import { runs } from './view.js';" > "$work/src/program/page/page.js"
echo "import { runs as again } from './page.js';" >> "$work/src/program/page/view.js"
if python3 "$bundler" "$work/src" "$work/src/program/page/page.js" "$work/refused.js" 2> "$work/why"; then
  fail "bundled"
fi
grep -q "program/page/page.js -> program/page/view.js -> program/page/page.js" "$work/why" ||
  fail "the refusal says $(cat "$work/why")"
echo "ok: the bundle runs and the forms it cannot carry are refused"
