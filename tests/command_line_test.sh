#!/usr/bin/env bash
# The command-line modes as a script or a reviewer uses them, without a display: the summary's
# CSV, the check's exit status and list, the messages of a file that cannot be read.
set -uo pipefail
hestrel="$1"
data="$2"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
# No window system at all: the modes must not need one.
run() { env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$hestrel" "$@"; }

expected=$(printf '\xef\xbb\xbf%s\r\n%s\r\n%s\r\n' \
  '房间编号,房间类型,室内计算温度,面积(m2),一层/底层(W),中间层(W),二层/顶层(W),房间总负荷(W),计入层数,全楼负荷(W),热指标(W/m2),外墙(W),内墙(W),外门(W),外窗(W),地板(W),屋顶(W),冷风(W),其它(W)' \
  '1,卧室,18,9.90,,,,522,1,522,53,428,0,0,0,0,0,94,0' \
  '合计,,,,0,0,0,522,,522,53,428,0,0,0,0,0,94,0' | od -An -tx1)
actual=$(run --summary "$data/example_report.txt" | od -An -tx1)
[ "$actual" = "$expected" ] || fail "--summary gives other bytes"

out=$(run --check "$data/example_report.txt"); status=$?
[ "$status" -eq 0 ] && [ -z "$out" ] || fail "--check of a clean report: status $status, '$out'"

# One printed digit changed by hand.
sed 's/=428/=482/' "$data/example_report.txt" >"$work/changed.txt"
out=$(run --check "$work/changed.txt"); status=$?
[ "$status" -eq 1 ] || fail "--check of a changed report: status $status"
grep -q '^第 27 行: 北墙耗热量:3.30×2.80×27×1.56×1.10×1.00 *=482    印出 482, 计算得 428$' <<<"$out" \
  || fail "--check names the line: '$out'"

for mode in --check --summary; do
  err=$(run "$mode" "$work/missing.txt" 2>&1 >/dev/null); status=$?
  [ "$status" -eq 2 ] || fail "$mode of a missing file: status $status"
  [ "$err" = "Cannot open file $work/missing.txt." ] || fail "$mode message: '$err'"
done

run --help | grep -q -- '--check' || fail "--help"
[ "$(run --version)" = "Hestrel 1.0.0" ] || fail "--version"
run --bogus >/dev/null 2>&1; [ $? -eq 2 ] || fail "an unknown option"
run --check >/dev/null 2>&1; [ $? -eq 2 ] || fail "--check without a file"
exit $((failures > 0))
