#!/usr/bin/env bash
# Builds the release preset and measures Hestrel against its baselines, each in the same run:
# the calculation, the header reader and the room reader, the windows with a 20,000-room report
# (open, append, the summary, a room corrected, save, start-up), the first paint of a fresh
# process, and the peak memory with that report open; a whole-project change (--recompute)
# against --check of that report; --check of the 50,000-room report with a million empty lines
# appended against the report alone (time and peak memory); the report view with the 50,000-room report (open to its first
# paint, painting its end, appending a room, finding an absent text, and the memory it takes
# beyond an empty window, in file sizes); the report's PDF against Qt's QTextDocument printing
# (time and peak memory), the 20,000-room PDF and the print preview's first page; the Excel
# workbook of the 20,000-room report against the same cells as plain numbers. Every figure is
# printed as a ratio to its baseline, with its target.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
cmake --preset release >/dev/null
cmake --build --preset release --target hestrel hestrel_bench hestrel_ui_bench \
  hestrel_print_bench >/dev/null
bench=build/release/bench
status=0

"$bench/hestrel_bench" "$@" || status=$?
"$bench/hestrel_ui_bench" "$@" || status=$?
"$bench/hestrel_print_bench" "$@" || status=$?

# Whole processes: each measured in turns with its baseline, so that the machine's load falls
# on both alike.
mean() { awk '{ s += $1 } END { printf "%.3f", s / NR }'; }
program_ms=(); bare_ms=()
for _ in $(seq 10); do
  program_ms+=("$("$bench/hestrel_ui_bench" --first-paint program 2>/dev/null)")
  bare_ms+=("$("$bench/hestrel_ui_bench" --first-paint bare 2>/dev/null)")
done
# A whole-project change against the check of the same 20,000-room report: both enter every room
# again.
hestrel=build/release/src/app/hestrel
reports=$(mktemp -d)
trap 'rm -rf "$reports"' EXIT
"$bench/hestrel_bench" --write-report "$reports/20000.txt" 20000
elapsed_ms() {
  local start end
  start=$(date +%s%N)
  "$@" >/dev/null 2>&1
  end=$(date +%s%N)
  awk -v ns=$((end - start)) 'BEGIN { printf "%.3f\n", ns / 1e6 }'
}
recompute_ms=(); check_ms=()
for _ in $(seq 10); do
  recompute_ms+=("$(elapsed_ms "$hestrel" --recompute --set 外墙传热系数=0.45 \
    "$reports/20000.txt" "$reports/recomputed.txt")")
  check_ms+=("$(elapsed_ms "$hestrel" --check "$reports/20000.txt")")
done
# The check of the 50,000-room report with a million empty lines appended against the check of
# the report alone, whole processes in turns: lines of no room cost neither time nor memory
# line by line.
"$bench/hestrel_bench" --write-report "$reports/50000.txt" 50000
{ cat "$reports/50000.txt"; awk 'BEGIN { for (i = 0; i < 1000000; i++) printf "\r\n" }'; } \
  >"$reports/50000-empty.txt"
empty_ms=(); alone_ms=(); empty_kb=0; alone_kb=0
for _ in $(seq 5); do
  read -r ms kb < <("$bench/hestrel_bench" --run "$hestrel" --check "$reports/50000-empty.txt")
  empty_ms+=("$ms"); if [ "$kb" -gt "$empty_kb" ]; then empty_kb=$kb; fi
  read -r ms kb < <("$bench/hestrel_bench" --run "$hestrel" --check "$reports/50000.txt")
  alone_ms+=("$ms"); if [ "$kb" -gt "$alone_kb" ]; then alone_kb=$kb; fi
done
program_kb=$("$bench/hestrel_ui_bench" --peak-memory program 2>/dev/null)
bare_kb=$("$bench/hestrel_ui_bench" --peak-memory bare 2>/dev/null)
read -r many_kb file_kb < <("$bench/hestrel_ui_bench" --peak-memory many 2>/dev/null)
read -r empty_kb _ < <("$bench/hestrel_ui_bench" --peak-memory empty 2>/dev/null)
pdf_kb=$("$bench/hestrel_print_bench" --peak-memory pdf 2>/dev/null)
document_kb=$("$bench/hestrel_print_bench" --peak-memory textdocument 2>/dev/null)

printf '\n%-28s %10s %8s\n' "ratio against baseline" measured target
p=$(printf '%s\n' "${program_ms[@]}" | mean); b=$(printf '%s\n' "${bare_ms[@]}" | mean)
awk -v p="$p" -v b="$b" 'BEGIN { printf "%-28s %10.2f %8s (%.1f ms against %.1f ms)\n",
  "first paint of a new process", p / b, "-", p, b }'
r=$(printf '%s\n' "${recompute_ms[@]}" | mean); c=$(printf '%s\n' "${check_ms[@]}" | mean)
awk -v r="$r" -v c="$c" 'BEGIN { ratio = r / c;
  printf "%-28s %10.2f %8.2f %s (%.1f ms against %.1f ms)\n", "--recompute, 20,000 rooms",
  ratio, 2, (ratio <= 2 ? "met" : "MISSED"), r, c; exit (ratio <= 2 ? 0 : 2) }' || status=$?
e=$(printf '%s\n' "${empty_ms[@]}" | mean); a=$(printf '%s\n' "${alone_ms[@]}" | mean)
awk -v e="$e" -v a="$a" 'BEGIN { ratio = e / a;
  printf "%-28s %10.2f %8.2f %s (%.1f ms against %.1f ms)\n", "--check time, 1M empty lines",
  ratio, 1.1, (ratio <= 1.1 ? "met" : "MISSED"), e, a; exit (ratio <= 1.1 ? 0 : 2) }' || status=$?
# A peak memory against its baseline's, with its target.
memory_ratio() {
  awk -v title="$1" -v p="$2" -v b="$3" -v target="$4" 'BEGIN { r = p / b;
    printf "%-28s %10.2f %8.2f %s (%d kB against %d kB)\n", title, r, target,
    (r <= target ? "met" : "MISSED"), p, b; exit (r <= target ? 0 : 2) }'
}
memory_ratio "peak memory, 20,000 rooms" "$program_kb" "$bare_kb" 1.2 || status=$?
memory_ratio "peak memory, PDF 2,000 rooms" "$pdf_kb" "$document_kb" 1.0 || status=$?
memory_ratio "--check memory, 1M empty" "$empty_kb" "$alone_kb" 1.1 || status=$?
# The 50,000-room report open, less an empty window, against the report file's size.
memory_ratio "memory, 50,000 rooms / file" "$((many_kb - empty_kb))" "$file_kb" 2.0 || status=$?
exit "$status"
