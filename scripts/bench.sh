#!/usr/bin/env bash
# Builds the release preset and measures Hestrel against its baselines, each in the same run:
# the calculation and the header reader, the windows with a 20,000-room report (open, append,
# save, start-up), the first paint of a fresh process, and the peak memory with that report
# open. Every figure is printed as a ratio to its baseline, with its target.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
cmake --preset release >/dev/null
cmake --build --preset release --target hestrel_bench hestrel_ui_bench >/dev/null
bench=build/release/bench
status=0

"$bench/hestrel_bench" "$@" || status=$?
"$bench/hestrel_ui_bench" "$@" || status=$?

# Whole processes: each measured in turns with its baseline, so that the machine's load falls
# on both alike.
mean() { awk '{ s += $1 } END { printf "%.3f", s / NR }'; }
program_ms=(); bare_ms=()
for _ in $(seq 10); do
  program_ms+=("$("$bench/hestrel_ui_bench" --first-paint program 2>/dev/null)")
  bare_ms+=("$("$bench/hestrel_ui_bench" --first-paint bare 2>/dev/null)")
done
program_kb=$("$bench/hestrel_ui_bench" --peak-memory program 2>/dev/null)
bare_kb=$("$bench/hestrel_ui_bench" --peak-memory bare 2>/dev/null)

printf '\n%-28s %10s %8s\n' "ratio against baseline" measured target
p=$(printf '%s\n' "${program_ms[@]}" | mean); b=$(printf '%s\n' "${bare_ms[@]}" | mean)
awk -v p="$p" -v b="$b" 'BEGIN { printf "%-28s %10.2f %8s (%.1f ms against %.1f ms)\n",
  "first paint of a new process", p / b, "-", p, b }'
awk -v p="$program_kb" -v b="$bare_kb" 'BEGIN { r = p / b;
  printf "%-28s %10.2f %8.2f %s (%d kB against %d kB)\n", "peak memory, 20,000 rooms", r, 1.2,
  (r <= 1.2 ? "met" : "MISSED"), p, b; exit (r <= 1.2 ? 0 : 2) }' || status=$?
exit "$status"
