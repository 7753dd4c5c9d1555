#!/usr/bin/env bash
# Builds Hestrel and takes pictures of its windows on a virtual X display, as a user would see
# them: scripts/screenshots.sh [folder, build/screenshots by default].
set -euo pipefail
cd "$(dirname "$0")/.."
out="${1:-build/screenshots}"
scripts/deps.sh xvfb xauth
cmake --preset release >/dev/null
cmake --build --preset release --target hestrel_screenshots
xvfb-run --auto-servernum --server-args="-screen 0 1024x768x24" \
  env QT_QPA_PLATFORM=xcb build/release/tests/ui/hestrel_screenshots "$out"
ls "$out"
