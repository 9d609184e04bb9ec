#!/usr/bin/env bash
# Builds the game and opens it in a window. Flags go to the game (see --help).
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
scripts/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release -j"$(nproc)" --target quoby quoby_assets
exec build/release/apps/desktop/quoby "$@"
