#!/usr/bin/env bash
# Installs what is missing, builds and runs every test. The preset (release, debug or asan for
# AddressSanitizer and UndefinedBehaviorSanitizer) may be given; release is the default.
set -euo pipefail
cd "$(dirname "$0")/.."
preset="${1:-release}"
scripts/deps.sh
cmake --preset "$preset"
cmake --build --preset "$preset"
ctest --preset "$preset"
