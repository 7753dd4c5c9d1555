#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (ASan and UBSan on) and runs each for a bounded time:
# scripts/fuzz.sh [seconds per target, 60 by default]. A crash stops with its input saved in
# build/fuzz/crashes/<target>/; keep it as a regression fixture in tests/data/fuzz/<target>/.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
scripts/deps.sh clang libclang-rt-14-dev
cmake --preset fuzz
cmake --build --preset fuzz

for target in header_reader_fuzz number_text_fuzz number_format_fuzz gbk_fuzz report_rooms_fuzz \
  room_corrections_fuzz; do
  corpus="build/fuzz/corpus/$target"
  crashes="build/fuzz/crashes/$target"
  mkdir -p "$corpus" "$crashes"
  seeds=(tests/data)
  [ -d "tests/data/fuzz/$target" ] && seeds+=("tests/data/fuzz/$target")
  echo "== $target for ${seconds}s"
  "build/fuzz/fuzz/$target" "$corpus" "${seeds[@]}" -max_total_time="$seconds" \
    -artifact_prefix="$crashes/" -print_final_stats=1 2>&1 | tail -n 12
done
