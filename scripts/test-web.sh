#!/usr/bin/env bash
# Builds the web version, serves it on a free 127.0.0.1 port and runs the browser tests in Debian's
# chromium through playwright-core (installed from npm into apps/web/tests; no browser download).
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
scripts/setup.sh
if ! command -v npm >/dev/null; then
  echo "test-web: npm is missing; installing Debian's npm"
  sudo=""; [ "$(id -u)" -ne 0 ] && sudo="sudo"
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends npm
fi

echo "== playwright-core"
(cd apps/web/tests && PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error)

scripts/build-web.sh

log="$(mktemp)"
python3 apps/web/serve.py build/web/apps/web/site 0 >"$log" 2>&1 &
server=$!
trap 'kill "$server" 2>/dev/null || true; rm -f "$log"' EXIT
url=""
for _ in $(seq 1 100); do
  url="$(sed -n 's/^serving //p' "$log")"
  [ -n "$url" ] && break
  kill -0 "$server" 2>/dev/null || break
  sleep 0.1
done
[ -n "$url" ] || { echo "test-web: the server did not start:" >&2; cat "$log" >&2; exit 1; }

echo "== browser tests against $url"
QUOBY_WEB_URL="$url" node apps/web/tests/browser_test.js
