#!/usr/bin/env bash
# Builds the web version, serves it on a free 127.0.0.1 port and runs the browser tests in Debian's
# chromium through playwright-core, then the core ones in Debian's WebKitGTK (its WebDriver) and
# Firefox ESR (WebDriver BiDi, puppeteer-core) under Xvfb, with a null sound sink for Firefox's
# audio (npm packages installed into apps/web/tests; no browser download).
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
scripts/setup.sh
if ! command -v npm >/dev/null; then
  echo "test-web: npm is missing; installing Debian's npm"
  sudo=""; [ "$(id -u)" -ne 0 ] && sudo="sudo"
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends npm
fi

echo "== playwright-core, puppeteer-core"
(cd apps/web/tests && PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error)

scripts/build-web.sh

. scripts/serve-lib.sh
serve apps/web/serve.py build/web/apps/web/site

echo "== the page's PNG band decoder"
node apps/web/tests/png_rows_test.js build/web/apps/web/site/assets/art

echo "== browser tests against $url"
QUOBY_WEB_URL="$url" node apps/web/tests/browser_test.js

echo "== the core browser tests in WebKit and Firefox (and Chromium's atlas pixels)"
(
  # A sound server of this run's own, with one null sink: Firefox's AudioContext runs only with one.
  export XDG_RUNTIME_DIR="$(mktemp -d)"
  trap 'pulseaudio --kill 2>/dev/null || true; rm -rf "$XDG_RUNTIME_DIR"' EXIT
  pulseaudio --daemonize=yes --exit-idle-time=-1 -n --load=module-null-sink --load=module-native-protocol-unix \
    --log-target=stderr 2>/dev/null || echo "test-web: no sound server; Firefox's audio stays suspended"
  QUOBY_WEB_URL="$url" QUOBY_WEB_SITE="$PWD/build/web/apps/web/site" \
    xvfb-run -a -s "-screen 0 1920x1080x24" node apps/web/tests/engines_test.js
)
