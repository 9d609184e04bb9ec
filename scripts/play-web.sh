#!/usr/bin/env bash
# Builds the web version and serves it on 127.0.0.1 for playing: open the address it prints (on a
# phone, through a tunnel or port forward of your own). Usage: scripts/play-web.sh [PORT]
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
port="${1:-8080}"
[[ "$port" =~ ^[0-9]+$ ]] || { echo "play-web: the port must be a number, not '$port'" >&2; exit 2; }
scripts/build-web.sh
echo "== press Ctrl+C to stop"
exec python3 apps/web/serve.py build/web/apps/web/site "$port"
