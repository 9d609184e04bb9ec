#!/usr/bin/env bash
# The web build's first frame, bytes and per-frame CPU beside PixiJS peer pages, in one run of
# Debian's chromium. Builds the web version, installs PixiJS and playwright-core from npm (pinned
# in the package locks), serves the game under /game/ and the peer pages under /peer/, and prints
# the figures side by side. Usage: bench/web/compare.sh [LOADS]   (cold and warm loads of each, 9)
# BEFORE=DIR (another build's site, e.g. build/web/apps/web/site of an older checkout) is measured
# beside this one in the same run.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/../.."
loads="${1:-7}"
scripts/setup.sh
if ! command -v npm >/dev/null; then
  echo "compare: npm is missing; installing Debian's npm"
  sudo=""; [ "$(id -u)" -ne 0 ] && sudo="sudo"
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends npm
fi
echo "== npm packages"
(cd apps/web/tests && PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error)
(cd bench/web && npm ci --no-audit --no-fund --loglevel=error)

scripts/build-web.sh >/dev/null

# One folder for both: the game's site as it is built, the peer pages with PixiJS beside them.
served=build/web/compare
rm -rf "$served"
mkdir -p "$served/peer"
ln -s ../apps/web/site "$served/game"
if [ -n "${BEFORE:-}" ]; then
  [ -f "$BEFORE/files.json" ] || { echo "compare: $BEFORE is no built web site (no files.json)" >&2; exit 2; }
  ln -s "$(cd "$BEFORE" && pwd)" "$served/before"
fi
cp bench/web/peer/*.html bench/web/peer/*.js bench/web/node_modules/pixi.js/dist/pixi.min.js bench/web/node_modules/easeljs/lib/easeljs.min.js "$served/peer/"

. scripts/serve-lib.sh
serve bench/web/counting_server.py "$served"

echo "== game and PixiJS side by side ($url)"
QUOBY_COMPARE_BEFORE="${BEFORE:+1}" NODE_PATH="$PWD/apps/web/tests/node_modules" node bench/web/compare.js "$url" "$loads"
