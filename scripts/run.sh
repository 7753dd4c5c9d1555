#!/usr/bin/env bash
# Installs what is missing, builds Hestrel and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
cmake --preset release
cmake --build --preset release --target hestrel
exec build/release/src/app/hestrel "$@"
