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
  '房间编号,房间类型,室内计算温度,面积(m2),一层/底层(W),中间层(W),二层/顶层(W),房间总负荷(W),计入层数,全楼负荷(W),热指标(W/m2),外墙(W),内墙(W),外门(W),外窗(W),地板(W),屋顶(W),冷风(W),其它(W),说明' \
  '1,卧室,18,9.90,,,,522,1,522,53,428,0,0,0,0,0,94,0,' \
  '合计,,,9.90,0,0,0,522,,522,53,428,0,0,0,0,0,94,0,' | od -An -tx1)
actual=$(run --summary "$data/example_report.txt" | od -An -tx1)
[ "$actual" = "$expected" ] || fail "--summary gives other bytes"

out=$(run --check "$data/example_report.txt"); status=$?
[ "$status" -eq 0 ] && [ "$out" = "已校核 1 个房间,0 个无法校核,0 处不符" ] \
  || fail "--check of a clean report: status $status, '$out'"

# One printed digit changed by hand.
sed 's/=428/=482/' "$data/example_report.txt" >"$work/changed.txt"
out=$(run --check "$work/changed.txt"); status=$?
[ "$status" -eq 1 ] || fail "--check of a changed report: status $status"
grep -q '^第 27 行: 北墙耗热量:3.30×2.80×27×1.56×1.10×1.00 *=482    印出 482, 计算得 428$' <<<"$out" \
  || fail "--check names the line: '$out'"

# Files that are no report: refused with status 2 and the reason, never passed as clean.
iconv -f GBK -t UTF-8 "$data/example_report.txt" >"$work/utf8.txt"
: >"$work/empty.txt"
head -c 427 "$data/example_report.txt" >"$work/cut-header.txt"
mkdir "$work/folder"
while IFS='|' read -r file message; do
  for mode in --check --summary; do
    err=$(run "$mode" "$file" 2>&1 >/dev/null); status=$?
    [ "$status" -eq 2 ] || fail "$mode $file: status $status"
    [ "$err" = "$message" ] || fail "$mode $file: '$err'"
  done
done <<EOF2
$work/missing.txt|无法打开文件 $work/missing.txt: 没有那个文件或目录
$work/folder|无法打开文件 $work/folder: 是一个目录
$work/empty.txt|不是计算书: $work/empty.txt (文件是空的)
/usr/bin/ls|不是计算书: /usr/bin/ls (没有工程信息后的分隔线)
/dev/zero|不是计算书: /dev/zero (不是普通文件)
$work/utf8.txt|不是计算书: $work/utf8.txt (文件是 UTF-8 编码,计算书应为 GBK 编码)
$work/cut-header.txt|不是计算书: $work/cut-header.txt (工程信息在第 15 行后中断)
EOF2

# A report cut in the middle of its room: the room cannot be checked, so it is not clean.
head -c 900 "$data/example_report.txt" >"$work/cut-room.txt"
out=$(run --check "$work/cut-room.txt"); status=$?
[ "$status" -eq 1 ] || fail "--check of a cut report: status $status"
[ "$(tail -n 1 <<<"$out")" = "已校核 0 个房间,1 个无法校核,0 处不符" ] \
  || fail "--check of a cut report: '$out'"

# Standard output that cannot take the output: status 2 and why, never 0.
for mode in --check --summary; do
  err=$(run "$mode" "$data/example_report.txt" 2>&1 >/dev/full); status=$?
  [ "$status" -eq 2 ] || fail "$mode > /dev/full: status $status"
  [ "$err" = "无法写出到标准输出: 设备上没有空间" ] || fail "$mode > /dev/full: '$err'"
done

# Qt's own messages in Chinese, where the system has Qt's translations.
err=$(run --bogus 2>&1 >/dev/null); status=$?
[ "$status" -eq 2 ] || fail "an unknown option: status $status"
grep -q '^未知选项“bogus”。$' <<<"$err" || fail "an unknown option: '$err'"

# A new external wall coefficient: the report entered under it, clean under the check, the
# counts and the building's total on standard output; then the two reports compared.
out=$(run --recompute --set 外墙传热系数=0.45 "$data/example_report.txt" "$work/insulated.txt")
status=$?
[ "$status" -eq 0 ] || fail "--recompute: status $status"
grep -q '^外墙传热系数:0.45W/M2℃' <(iconv -f GBK -t UTF-8 "$work/insulated.txt") \
  || fail "--recompute writes the new header"
grep -q '^北墙耗热量:3.30×2.80×27×0.45×1.10×1.00 *=123' <(iconv -f GBK -t UTF-8 "$work/insulated.txt") \
  || fail "--recompute enters the wall again"
[ "$(sed -n 2p <<<"$out")" = "1 个房间,2 行随工程参数改变,0 个自填数值保留" ] || fail "--recompute counts: '$out'"
grep -q '^全楼热负荷: 原 522 W, 新 217 W, 差值 -305 W (-58.4%)$' <<<"$out" || fail "--recompute totals: '$out'"
run --check "$work/insulated.txt" >/dev/null || fail "--check of the recomputed report"
expected=$(printf '\xef\xbb\xbf%s\r\n%s\r\n%s\r\n' \
  '房间编号,房间类型,原全楼负荷(W),新全楼负荷(W),差值(W),变化(%),说明' \
  '1,卧室,522,217,-305,-58.4,' '合计,,522,217,-305,-58.4,' | od -An -tx1)
actual=$(run --compare "$data/example_report.txt" "$work/insulated.txt" | od -An -tx1)
[ "$actual" = "$expected" ] || fail "--compare gives other bytes"
err=$(run --compare "$data/example_report.txt" "$work/insulated.txt" 2>&1 >/dev/full); status=$?
[ "$status" -eq 2 ] && [ "$err" = "无法写出到标准输出: 设备上没有空间" ] || fail "--compare > /dev/full: '$err'"

# Refused: nothing is written, status 2 and the message.
cp "$data/example_report.txt" "$work/kept.txt"
for setting in 外墙=0.45 北向附加=1.5 外墙传热系数=0,45 建筑层数; do
  err=$(run --recompute --set "$setting" "$work/kept.txt" "$work/refused.txt" 2>&1); status=$?
  [ "$status" -eq 2 ] && [ ! -e "$work/refused.txt" ] && [ -n "$err" ] \
    || fail "--set $setting: status $status, '$err'"
done
err=$(run --recompute --set 外墙传热系数=0.45 "$work/kept.txt" "$work/kept.txt" 2>&1); status=$?
[ "$status" -eq 2 ] && [ "$err" = "输出文件不能是计算书本身: $work/kept.txt" ] \
  && cmp -s "$work/kept.txt" "$data/example_report.txt" || fail "--recompute over its report: '$err'"
printf 'hello\r\n' >"$work/notes.txt"
err=$(run --compare "$work/notes.txt" "$data/example_report.txt" 2>&1 >/dev/null); status=$?
[ "$status" -eq 2 ] && [[ "$err" == "不是计算书: $work/notes.txt ("* ]] || fail "--compare of a text: '$err'"

# A city's design temperature and the air density at it.
run --recompute --set 城市=黑龙江/哈尔滨 "$data/example_report.txt" "$work/harbin.txt" >/dev/null \
  || fail "--set 城市: status $?"
header=$(iconv -f GBK -t UTF-8 "$work/harbin.txt")
grep -q '^室外计算温度:-24.2℃' <<<"$header" && grep -q '^室外空气密度:1.419Kg/M3' <<<"$header" \
  || fail "--set 城市 writes the temperature and the density"
err=$(run --recompute --set 城市=火星 "$work/kept.txt" "$work/refused.txt" 2>&1); status=$?
[ "$status" -eq 2 ] && [ ! -e "$work/refused.txt" ] && [[ "$err" == "未知的城市: 火星 ("* ]] \
  || fail "--set 城市 of no city: status $status, '$err'"

# The workbook: the same report gives the same bytes; never over the report or a device.
run --xlsx "$data/example_report.txt" "$work/first.xlsx" && sleep 1 \
  && run --xlsx "$data/example_report.txt" "$work/second.xlsx" || fail "--xlsx: status $?"
cmp -s "$work/first.xlsx" "$work/second.xlsx" || fail "--xlsx gives other bytes in another run"
[ "$(head -c 2 "$work/first.xlsx")" = "PK" ] || fail "--xlsx writes no workbook"
run --xlsx --compare "$data/example_report.txt" "$work/insulated.txt" "$work/compare.xlsx" \
  && [ -s "$work/compare.xlsx" ] || fail "--xlsx --compare"
while IFS='|' read -r message arguments; do
  read -ra words <<<"$arguments"
  err=$(run "${words[@]}" 2>&1 | head -n 1); status=${PIPESTATUS[0]}
  [ "$status" -eq 2 ] && [ "$err" = "$message" ] || fail "--xlsx ${arguments}: status $status, '$err'"
done <<EOF2
--xlsx 只能与 --compare 一起使用|--xlsx --check $data/example_report.txt $work/x.xlsx
--xlsx 需要一个计算书和一个Excel文件|--xlsx $data/example_report.txt
输出文件不能是计算书本身: $work/kept.txt|--xlsx $work/kept.txt $work/kept.txt
无法创建文件 /dev/full: 不是普通文件|--xlsx $data/example_report.txt /dev/full
EOF2
cmp -s "$work/kept.txt" "$data/example_report.txt" || fail "--xlsx over its report changed it"
[ -z "$(find "$work" -name '.hestrel-save-*')" ] || fail "--xlsx left a temporary file"

run --help | grep -q -- '--check' || fail "--help"
run --help | grep -q -- '--recompute --set KEY=VALUE' || fail "--help names --recompute"
run --help | grep -q -- '--compare 原计算书.txt' || fail "--help names --compare"
[ "$(run --version)" = "Hestrel 1.0.0" ] || fail "--version"
run --check >/dev/null 2>&1; [ $? -eq 2 ] || fail "--check without a file"
exit $((failures > 0))
