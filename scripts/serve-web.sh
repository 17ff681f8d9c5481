#!/usr/bin/env bash
# Serves the browser page, build/web (cmake --preset web && cmake --build
# --preset web), on this machine only:
#   scripts/serve-web.sh [port]     (default 8080; then open http://127.0.0.1:8080/)
set -euo pipefail
cd "$(dirname "$0")/.."
port=${1:-8080}
page=${TORVELIN_WEB_DIR:-build/web}
[ -e "$page/index.html" ] && [ -e "$page/torvelin.wasm" ] ||
  { echo "$0: no page in $page: run cmake --preset web && cmake --build --preset web first" >&2; exit 1; }
echo "Torvelin's page: http://127.0.0.1:$port/ (Ctrl+C ends)" >&2
exec /usr/bin/python3 -m http.server --bind 127.0.0.1 --directory "$page" "$port"
