#!/usr/bin/env bash
# The keyboard alone, as a new user on a bare X server without a window manager, with real key
# events: a report opened with Ctrl+O, 汇总 with Ctrl+H, Tab to 导出Excel and Enter writes the
# workbook, 对比 opens the comparison and Esc closes it and then the summary, and the typing goes
# on in 房间类型; F1 opens the About box and Esc closes it, and the typing goes on again; Ctrl+Q
# and Enter end the program. Each closed window must give the keyboard back to its owner: no
# window manager does it here, and the pointer stands outside every window.
# Usage: keys_under_x_test.sh HESTREL REPORT [PICTURES]: with a folder, pictures of the summary
# with the focus on 导出Excel, of the About box and of the panels' Alt letters are saved there
# (ImageMagick's import).
set -uo pipefail
if [ -z "${HESTREL_UNDER_X:-}" ]; then
  exec env HESTREL_UNDER_X=1 xvfb-run --auto-servernum \
    --server-args="-screen 0 1024x768x24 -nolisten tcp" "$0" "$@"
fi
hestrel="$1"
pictures="${3:-}"
work=$(mktemp -d)
trap 'kill "$program" 2>/dev/null; rm -rf "$work"' EXIT
mkdir -p "$work/state" "$work/config" "$work/runtime"
chmod 700 "$work/runtime"
cp "$2" "$work/report.txt"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

focused() { xdotool getwindowfocus getwindowname 2>/dev/null; }
# Waits until the window named `title` has the keyboard; says so when it never does.
wait_focus() {
  for _ in $(seq 100); do
    [ "$(focused)" = "$1" ] && return 0
    sleep 0.1
  done
  fail "$2: the keyboard is at '$(focused)', not at '$1'"
  return 1
}
# A key or keys; then a moment for the program to answer.
keys() {
  xdotool key --delay 40 "$@"
  sleep 0.3
}
typed() {
  xdotool type --delay 30 "$1"
  sleep 0.3
}
picture() {
  [ -n "$pictures" ] && mkdir -p "$pictures" && import -window "$(xdotool getwindowfocus)" \
    "$pictures/$1.png"
}

xdotool mousemove 1020 760
env -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR="$work/runtime" XDG_STATE_HOME="$work/state" \
  XDG_CONFIG_HOME="$work/config" "$hestrel" 2>"$work/errors" &
program=$!
main="Hestrel - [$work/report.txt]"

wait_focus Hestrel "at start"
keys ctrl+o
wait_focus 打开计算书 "Ctrl+O"
typed "$work/report.txt"
keys Return
wait_focus "$main" "the report opened"

keys ctrl+h
wait_focus 工程汇总 "Ctrl+H"
keys Tab Tab
picture keys-summary-focus-export-excel
keys Return
wait_focus 导出Excel "Enter on 导出Excel"
keys Return
wait_focus 工程汇总 "the workbook written"
"$hestrel" --xlsx "$work/report.txt" "$work/expected.xlsx" ||
  fail "--xlsx of the report"
cmp -s "$work/report.xlsx" "$work/expected.xlsx" || fail "the workbook differs from --xlsx"

# 导出Excel, 校核, 打印, then 对比 (修改房间 and 删除房间 wait for a room chosen).
keys Tab Tab Tab Return
wait_focus 选择对比的计算书 "Enter on 对比"
typed "$work/report.txt"
keys Return
wait_focus 对比计算书 "the comparison opened"
keys Escape
wait_focus 工程汇总 "Esc on the comparison"
keys Escape
wait_focus "$main" "Esc on the summary"
typed Zq

keys F1
wait_focus 关于Hestrel F1
picture keys-about-box
keys Escape
wait_focus "$main" "Esc on the About box"
typed Wy
picture keys-alt-letters
# 添加 keeps the room's fields in the recovery copy at once: they hold what was typed.
keys alt+f
grep -aq "卧室ZqWy" <(iconv -f GBK -t UTF-8 -c "$work"/state/hestrel/*.recovery 2>/dev/null) ||
  fail "the typing after the summary and the About box did not reach 房间类型"

keys ctrl+q
wait_focus 确认 "Ctrl+Q"
keys Return
for _ in $(seq 100); do
  kill -0 "$program" 2>/dev/null || break
  sleep 0.1
done
if kill -0 "$program" 2>/dev/null; then
  fail "Ctrl+Q and Enter did not end the program"
else
  wait "$program" || fail "the program ended with status $?"
fi
[ -s "$work/errors" ] && fail "standard error: $(cat "$work/errors")"

[ "$failures" -eq 0 ] && echo "keys under X: all passed"
exit $((failures > 0))
