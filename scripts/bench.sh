#!/usr/bin/env bash
# Builds the release preset and runs the benchmarks; the last lines are each benchmark's ratio
# against its baseline measured in the same run, with its target.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
cmake --preset release >/dev/null
cmake --build --preset release --target hestrel_bench
exec build/release/bench/hestrel_bench "$@"
