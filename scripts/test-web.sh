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

. scripts/serve-lib.sh
serve apps/web/serve.py build/web/apps/web/site

echo "== the page's PNG band decoder"
node apps/web/tests/png_rows_test.js build/web/apps/web/site/assets/art

echo "== browser tests against $url"
QUOBY_WEB_URL="$url" node apps/web/tests/browser_test.js
