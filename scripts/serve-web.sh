#!/usr/bin/env bash
# Serves the browser page's site folder, build/web/site (cmake --preset web &&
# cmake --build --preset web), on this machine only: the page's own files,
# never the build tree around them.
#   scripts/serve-web.sh [port]     (default 8080; then open http://127.0.0.1:8080/)
set -euo pipefail
cd "$(dirname "$0")/.."
port=${1:-8080}
site=${TORVELIN_WEB_DIR:-build/web/site}
[ -e "$site/index.html" ] && [ -e "$site/torvelin.wasm" ] ||
  { echo "$0: no page in $site: run cmake --preset web && cmake --build --preset web first" >&2; exit 1; }
echo "Torvelin's page: http://127.0.0.1:$port/ (Ctrl+C ends)" >&2
exec /usr/bin/python3 -m http.server --bind 127.0.0.1 --directory "$site" "$port"
