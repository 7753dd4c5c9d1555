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
# What only a POSIX system has is tried there; under wine (HESTREL_UNDER_WINE set, the Windows
# build) it is named as skipped.
posixOnly() {
  [ -z "${HESTREL_UNDER_WINE:-}" ] && return 0
  echo "SKIP under wine: $1"
  return 1
}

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
head -c 100000 /dev/zero >"$work/zeros.txt"
tail -n +24 "$data/example_report.txt" >"$work/room-first.txt"
printf '\033[1mhello\r\n' >"$work/escape.txt"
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
/usr/bin/ls|不是计算书: /usr/bin/ls (文件含有 NUL 字节,不是文本文件)
$work/zeros.txt|不是计算书: $work/zeros.txt (文件含有 NUL 字节,不是文本文件)
$work/room-first.txt|不是计算书: $work/room-first.txt (缺少工程信息,第 1 行已是房间的开始)
$work/escape.txt|不是计算书: $work/escape.txt (第 1 行含有控制字符)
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

# A room that prints only 房间总负荷 under six storeys: its storey switch cannot be seen, and two
# storeys tell on and off apart. Together with a new wall, which its wall line follows, it is
# listed, entered with the switch on, and the status says that it needs a look.
iconv -f GBK -t UTF-8 "$data/example_report.txt" | sed 's/^建筑层数:1F\r$/建筑层数:6F\r/' \
  | iconv -f UTF-8 -t GBK >"$work/six.txt"
run --check "$work/six.txt" >/dev/null || fail "--check of the six-storey report"
out=$(run --recompute --set 建筑层数=2 --set 外墙传热系数=0.45 "$work/six.txt" "$work/two.txt")
status=$?
[ "$status" -eq 1 ] || fail "--recompute of a switch it cannot see: status $status, '$out'"
grep -q '^楼层开关不明: 房间 1 卧室 (第 25 行): 只印有房间总负荷, 看不出当初是否考虑楼层, 新的建筑层数下两者不同; 按考虑楼层重算$' <<<"$out" \
  || fail "--recompute lists the room: '$out'"
grep -q '^一层:' <(iconv -f GBK -t UTF-8 "$work/two.txt") || fail "--recompute with the switch on"
run --check "$work/two.txt" >/dev/null || fail "--check of the two-storey report"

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

# A change that would write a report nothing reads back, or a value no room can be figured
# with: refused before anything is written.
stars=$(printf '%.0s*' $(seq 60))
dashes=$(printf '%.0s-' $(seq 60))
refusals=(
  "工程信息=说明"$'\n'"$stars|工程信息不能含有由60个“*”或“-”开头的行 (第 2 行"
  "工程信息=${dashes}-|工程信息不能含有由60个“*”或“-”开头的行 (第 1 行"
  "工程信息=${dashes}说明|工程信息不能含有由60个“*”或“-”开头的行"
  "建筑层数=1.5|建筑层数 应为 1、2 或大于 2 的数: “1.5”"
  "建筑层数=02|建筑层数 应为 1、2 或大于 2 的数: “02”"
  "外墙传热系数=-|外墙传热系数: “-”不是有效的数字"
  "外墙传热系数=1-|外墙传热系数: “1-”不是有效的数字"
)
for refusal in "${refusals[@]}"; do
  setting=${refusal%%|*}
  message=${refusal#*|}
  err=$(run --recompute --set "$setting" "$work/kept.txt" "$work/refused.txt" 2>&1); status=$?
  [ "$status" -eq 2 ] && [ ! -e "$work/refused.txt" ] && [[ "$err" == "$message"* ]] \
    || fail "--set $setting: status $status, '$err'"
done

# A header the program could never have written is no report.
sed 's/建筑层高:2.8M/建筑层高:abcM/' <(iconv -f GBK -t UTF-8 "$data/example_report.txt") \
  | iconv -f UTF-8 -t GBK >"$work/letter.txt"
err=$(run --check "$work/letter.txt" 2>&1 >/dev/null); status=$?
[ "$status" -eq 2 ] && [[ "$err" == "不是计算书: $work/letter.txt ("*"建筑层高"* ]] \
  || fail "--check of a lettered header: status $status, '$err'"

# A room whose figures are gone: the recompute says so and exits 1, the comparison's 合计 too;
# a division by zero is named by its line in the file, in Chinese.
grep -av '房间总负荷' <(iconv -f GBK -t UTF-8 "$data/example_report.txt") | iconv -f UTF-8 -t GBK \
  >"$work/no-totals.txt"
out=$(run --recompute --set 外墙传热系数=0.45 "$work/no-totals.txt" "$work/no-totals-new.txt")
status=$?
[ "$status" -eq 1 ] && grep -q '^未计算 1 个房间,未重算 1 个房间$' <<<"$out" \
  || fail "--recompute of a room without totals: status $status, '$out'"
run --compare "$data/example_report.txt" "$work/no-totals.txt" | grep -q '^合计,.*,新 1 个房间未计算'$'\r''$' \
  || fail "--compare names the rooms left out of 合计"
out=$(run --recompute --set 每次换气所需的时间=0 "$data/example_report.txt" "$work/no-air.txt")
status=$?
[ "$status" -eq 1 ] && grep -q '^未重算: 房间 1 卧室 (第 25 行): 第 28 行: 除数为零$' <<<"$out" \
  || fail "--recompute names the file's line: status $status, '$out'"

# A line written by hand in front of a room is counted, never passed as clean.
{ cat "$data/example_report.txt"; printf '%s\r\n' "$(printf '备注' | iconv -f UTF-8 -t GBK)"
  sed -n '24,31p' "$data/example_report.txt"; } >"$work/noted.txt"
out=$(run --check "$work/noted.txt"); status=$?
[ "$status" -eq 1 ] && grep -q '^第 32 行: 这些行不属于任何房间$' <<<"$out" \
  && [ "$(tail -n 1 <<<"$out")" = "已校核 2 个房间,1 个无法校核,0 处不符" ] \
  || fail "--check of a line written in front of a room: status $status, '$out'"

# Modes combine only as --help shows them; anything else is refused and writes nothing.
while IFS='|' read -r arguments message; do
  # shellcheck disable=SC2086  # the arguments are words, the paths hold no spaces
  err=$(run $arguments 2>&1 >/dev/null); status=$?
  [ "$status" -eq 2 ] && [ "$(head -n 1 <<<"$err")" = "$message" ] && [ ! -e "$work/combined" ] \
    || fail "$arguments: status $status, '$err'"
done <<EOF2
--pdf --recompute --set 外墙传热系数=abc $work/kept.txt $work/combined|--pdf 和 --recompute 不能同时使用
--pdf --compare $work/kept.txt $work/kept.txt|--pdf 和 --compare 不能同时使用
--pdf --check $work/kept.txt $work/combined|--pdf 和 --check 不能同时使用
--summary --compare $work/kept.txt $work/kept.txt|--summary 和 --compare 不能同时使用
--check --recompute --set 外墙传热系数=0.45 $work/kept.txt $work/combined|--check 和 --recompute 不能同时使用
--pdf --summary --check $work/kept.txt $work/combined|--pdf, --summary 和 --check 不能同时使用
--pdf --set 外墙传热系数=0.45 $work/kept.txt $work/combined|--set 只能与 --recompute 一起使用
EOF2

# A standard output that cannot take the output: full, closed, or a pipe whose reader has gone
# (fd 4: a FIFO with no reader left, as `| head -c 0` leaves a pipe). Status 2, and a
# recomputed report is not written either (an absent one stays absent, an old one keeps its
# bytes), nor is a temporary file left.
temporaryLeft() { compgen -G "$work/.hestrel-save-*" >/dev/null; }
mkfifo "$work/gone"
exec 3<>"$work/gone" 4>"$work/gone" 3<&-
printf 'old\r\n' >"$work/old-output.txt"
for output in "$work/new-output.txt" "$work/old-output.txt"; do
  before=$(cat "$output" 2>/dev/null)
  for mode in --recompute --summary --check --compare --help --version; do
    case $mode in
      --recompute) arguments=(--recompute --set 外墙传热系数=0.45 "$work/kept.txt" "$output") ;;
      --compare) arguments=(--compare "$work/kept.txt" "$work/kept.txt") ;;
      --help | --version) arguments=("$mode") ;;
      *) arguments=("$mode" "$work/kept.txt") ;;
    esac
    err=$(run "${arguments[@]}" 2>&1 >/dev/full); status=$?
    [ "$status" -eq 2 ] && [ "$err" = "无法写出到标准输出: 设备上没有空间" ] \
      || fail "$mode > /dev/full: status $status, '$err'"
    err=$(run "${arguments[@]}" 2>&1 >&-); status=$?
    [ "$status" -eq 2 ] && [ "$err" = "无法写出到标准输出: 标准输出已关闭" ] \
      || fail "$mode >&-: status $status, '$err'"
    err=$(run "${arguments[@]}" 2>&1 >&4); status=$?
    [ "$status" -eq 2 ] && [ "$err" = "无法写出到标准输出: 管道已断开" ] \
      || fail "$mode into a pipe nobody reads: status $status, '$err'"
    ! temporaryLeft || fail "$mode left a temporary file"
  done
  [ "$(cat "$output" 2>/dev/null)" = "$before" ] || fail "--recompute wrote $output"
done
exec 4>&-
[ ! -e "$work/new-output.txt" ] && ! temporaryLeft || fail "--recompute left a file"

# Refused before anything is written, in every mode that reads a report: status 2, the reason
# on standard error, OUT as it was (absent, or its old bytes), no temporary file. A report
# without its description line would read every value a line up; a parameter takes one value;
# a value is quoted as typed, full-width characters named; a mode is named once.
tail -n +2 "$data/example_report.txt" >"$work/shifted.txt"
shifted="不是计算书: $work/shifted.txt (第 1 行应为 工程信息)"
city="不能同时给出: 城市已决定室外计算温度和室外空气密度"
twice="给同一个工程参数两个值, 只能给一个"
wide="含有全角字符, 请用半角的数字、“-”和“.”"
printf 'old\r\n' >"$work/old-out"
while IFS='|' read -r message arguments; do
  for output in "$work/refused-out" "$work/old-out"; do
    before=$(od -An -tx1 "$output" 2>/dev/null)
    read -ra words <<<"${arguments//@OUT@/$output}"
    err=$(run "${words[@]}" 2>&1 >/dev/null); status=$?
    [ "$status" -eq 2 ] && [ "$(head -n 1 <<<"$err")" = "$message" ] \
      || fail "$arguments: status $status, '$err'"
    [ "$(od -An -tx1 "$output" 2>/dev/null)" = "$before" ] || fail "$arguments changed $output"
    ! temporaryLeft || fail "$arguments left a temporary file"
  done
done <<EOF2
$shifted|--check $work/shifted.txt
$shifted|--summary $work/shifted.txt
$shifted|--pdf $work/shifted.txt @OUT@
$shifted|--pdf --summary $work/shifted.txt @OUT@
$shifted|--recompute --set 外墙传热系数=0.45 $work/shifted.txt @OUT@
$shifted|--compare $work/kept.txt $work/shifted.txt
$shifted|--xlsx $work/shifted.txt @OUT@
$shifted|--xlsx --compare $work/shifted.txt $work/kept.txt @OUT@
“城市=哈尔滨”和“室外计算温度=-5”$city|--recompute --set 城市=哈尔滨 --set 室外计算温度=-5 $work/kept.txt @OUT@
“室外计算温度=-5”和“城市=哈尔滨”$city|--recompute --set 室外计算温度=-5 --set 城市=哈尔滨 $work/kept.txt @OUT@
“室外空气密度=1.2”和“城市=哈尔滨”$city|--recompute --set 室外空气密度=1.2 --set 城市=哈尔滨 $work/kept.txt @OUT@
“城市=三亚”和“室外空气密度=1.25”$city|--recompute --set 城市=三亚 --set 室外空气密度=1.25 $work/kept.txt @OUT@
“外墙传热系数=0.45”和“外墙传热系数=0.5”$twice|--recompute --set 外墙传热系数=0.45 --set 外墙传热系数=0.5 $work/kept.txt @OUT@
外墙传热系数 只能含数字、“-”和“.”: “零点四五”|--recompute --set 外墙传热系数=零点四五 $work/kept.txt @OUT@
室外计算温度 的值“－5”$wide|--recompute --set 室外计算温度=－5 $work/kept.txt @OUT@
外墙传热系数 的值“０.４５”$wide|--recompute --set 外墙传热系数=０.４５ $work/kept.txt @OUT@
--xlsx 只能给出一次|--xlsx --xlsx $work/kept.txt @OUT@
--check 只能给出一次|--check --check $work/kept.txt
EOF2

# A million empty lines after the rooms change no figure: one entry, counted apart, the status
# the rooms give, and memory as for the report alone: both run under the same limit of address
# space (each empty line once took 2 KB, 2 GB for these).
if posixOnly "a limit of address space (ulimit -v), under which wine itself cannot start"; then
  { cat "$data/example_report.txt"; awk 'BEGIN { for (i = 0; i < 1000000; i++) printf "\r\n" }'; } \
    >"$work/empty-lines.txt"
  limit=$((250 * 1024))
  out=$( (ulimit -v $limit; run --check "$data/example_report.txt") 2>&1); status=$?
  [ "$status" -eq 0 ] || fail "--check under ulimit -v $limit: status $status, '$out'"
  out=$( (ulimit -v $limit; run --check "$work/empty-lines.txt") 2>&1); status=$?
  [ "$status" -eq 0 ] && [ "$out" = $'第 32–1000031 行: 1000000 个空行\n已校核 1 个房间,0 个无法校核,0 处不符,1000000 个空行' ] \
    || fail "--check of a million empty lines under ulimit -v: status $status, '$out'"
  out=$( (ulimit -v $limit; run --summary "$work/empty-lines.txt") 2>&1); status=$?
  [ "$status" -eq 0 ] && [ "$out" = "$(run --summary "$data/example_report.txt")" ] \
    || fail "--summary of a million empty lines under ulimit -v: status $status"
  out=$( (ulimit -v $limit; run --recompute --set 外墙传热系数=0.45 "$work/empty-lines.txt" \
    "$work/empty-new.txt") 2>&1); status=$?
  [ "$status" -eq 0 ] && grep -qx '第 32–1000031 行: 1000000 个空行' <<<"$out" \
    && cmp -s <(tail -c 2000000 "$work/empty-new.txt") <(tail -c 2000000 "$work/empty-lines.txt") \
    || fail "--recompute of a million empty lines under ulimit -v: status $status, '$out'"
fi

# Stopped while it writes a large report, a run leaves nothing. The report's 8,192 rooms are
# followed by 1,024 changed by hand, each left as it was and listed: the listing fills a pipe
# that nobody reads, so the run waits there, before it commits.
if posixOnly "POSIX signals (SIGINT, SIGTERM, SIGHUP); Ctrl+Break is tried by ui.print_test"; then
  head -n 23 "$data/example_report.txt" >"$work/header.txt"
  tail -n +24 "$data/example_report.txt" >"$work/rooms.txt"
  for _ in $(seq 13); do
    cat "$work/rooms.txt" "$work/rooms.txt" >"$work/more.txt"
    mv "$work/more.txt" "$work/rooms.txt"
  done
  sed 's/=428/=482/' "$work/rooms.txt" | head -n $((8 * 1024)) >"$work/changed.txt"
  cat "$work/header.txt" "$work/rooms.txt" "$work/changed.txt" >"$work/big.txt"
  mkfifo "$work/listing"
  set -m  # so that the background run takes SIGINT as from a terminal
  for signal in INT TERM HUP; do
    exec 3<>"$work/listing"
    env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$hestrel" --recompute \
      --set 外墙传热系数=0.45 "$work/big.txt" "$work/big-new.txt" >"$work/listing" 2>/dev/null &
    pid=$!
    for _ in $(seq 3000); do temporaryLeft && break; sleep 0.01; done
    temporaryLeft || fail "SIG$signal: no temporary file was seen"
    kill -s "$signal" "$pid"
    wait "$pid" 2>/dev/null; status=$?
    exec 3>&-
    [ "$status" -eq $((128 + $(kill -l "$signal"))) ] || fail "SIG$signal: status $status"
    ! temporaryLeft && [ ! -e "$work/big-new.txt" ] || fail "SIG$signal left a file"
  done
  set +m
fi

# Over the size limit for files: the write fails with the reason, nothing is left. (The last
# line: a font cache that the system's font library finds out of date and fails to write again
# under the limit has it say so first.)
if posixOnly "a size limit for files (ulimit -f)"; then
  while IFS='|' read -r output arguments; do
    # shellcheck disable=SC2086
    err=$( (ulimit -f 1; run $arguments "$output") 2>&1 >/dev/null); status=$?
    [ "$status" -eq 2 ] && [ "$(tail -n 1 <<<"$err")" = "写入文件 $output 出错: 文件过大" ] \
      || fail "$output over ulimit -f: status $status, '$err'"
    ! temporaryLeft && [ ! -e "$output" ] || fail "$output over ulimit -f left a file"
  done <<EOF2
$work/limited.pdf|--pdf $data/example_report.txt
$work/limited.txt|--recompute --set 外墙传热系数=0.45 $work/big.txt
EOF2
fi

# No display to open the window on: why, in Chinese, and no English before it.
if posixOnly "a display to be missing: a Windows program always has its window system"; then
  while IFS='|' read -r what variables; do
    # shellcheck disable=SC2086
    err=$(env -u DISPLAY -u WAYLAND_DISPLAY $variables "$hestrel" 2>&1); status=$?
    [ "$status" -eq 2 ] && [ "$err" = "无法打开窗口: 没有图形显示" ] || fail "$what: status $status, '$err'"
  done <<EOF2
no display at all|QT_QPA_PLATFORM=
a display that nobody runs|QT_QPA_PLATFORM= DISPLAY=:7391
an X11 window system without a display|QT_QPA_PLATFORM=xcb
EOF2
fi

# A city's design temperature and the air density at it.
run --recompute --set 城市=黑龙江/哈尔滨 "$data/example_report.txt" "$work/harbin.txt" >/dev/null \
  || fail "--set 城市: status $?"
header=$(iconv -f GBK -t UTF-8 "$work/harbin.txt")
grep -q '^室外计算温度:-24.2℃' <<<"$header" && grep -q '^室外空气密度:1.419Kg/M3' <<<"$header" \
  || fail "--set 城市 writes the temperature and the density"
# A city warmer than the density table: the listing says which density was taken. 三亚 is
# as warm outside as the room inside: its loads are zero, which is named, and the status says
# that the new report needs a look; the lines are printed as the arithmetic gives them.
out=$(run --recompute --set 城市=三亚 "$data/example_report.txt" "$work/sanya.txt"); status=$?
[ "$status" -eq 1 ] \
  && grep -qx '城市 三亚: 供暖室外计算温度 17.9 ℃ 高于 -1 ℃, 室外空气密度取 -1 ℃ 的 1.298' <<<"$out" \
  && grep -qx '温差不大于零: 房间 1 卧室 (第 25 行): 温差为 0 ℃ (室内计算温度 18 ℃, 室外计算温度 17.9 ℃), 耗热量为零或负值' <<<"$out" \
  && grep -q '^房间总负荷:0  *热指标:0' <(iconv -f GBK -t UTF-8 "$work/sanya.txt") \
  || fail "--set 城市 beyond the density table: status $status, '$out'"
run --summary "$work/sanya.txt" \
  | grep -q '^1,卧室,18,.*,"温差为 0 ℃ (室内计算温度 18 ℃, 室外计算温度 17.9 ℃), 耗热量为零或负值"'$'\r''$' \
  || fail "--summary names a room without a temperature difference"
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
--xlsx 和 --check 不能同时使用|--xlsx --check $data/example_report.txt $work/x.xlsx
--xlsx 需要一个计算书和一个Excel文件|--xlsx $data/example_report.txt
输出文件不能是计算书本身: $work/kept.txt|--xlsx $work/kept.txt $work/kept.txt
无法创建文件 /dev/full: 不是普通文件|--xlsx $data/example_report.txt /dev/full
EOF2
cmp -s "$work/kept.txt" "$data/example_report.txt" || fail "--xlsx over its report changed it"
[ -z "$(find "$work" -name '.hestrel-save-*')" ] || fail "--xlsx left a temporary file"

# A workbook that cannot be written whole (the size limit for files, a full folder): status 2,
# the reason in Chinese and nothing else on standard error, the old workbook kept, nothing left
# beside it, whichever of the library's files or our own the failure met first.
workbooks=("--xlsx $data/example_report.txt" "--xlsx --compare $data/example_report.txt $work/insulated.txt")
printf 'kept' >"$work/kept.xlsx"
if posixOnly "a size limit for files (ulimit -f)"; then
  for arguments in "${workbooks[@]}"; do
    # shellcheck disable=SC2086
    err=$( (ulimit -f 1; run $arguments "$work/kept.xlsx") 2>&1 >/dev/null); status=$?
    [ "$status" -eq 2 ] && [ "$err" = "写入文件 $work/kept.xlsx 出错: 文件过大" ] \
      || fail "$arguments over ulimit -f: status $status, '$err'"
    [ "$(cat "$work/kept.xlsx")" = kept ] && ! temporaryLeft \
      || fail "$arguments over ulimit -f changed the workbook or left a file"
  done
fi
full=$(mktemp -d)
if mount -t tmpfs -o size=64k tmpfs "$full" 2>/dev/null; then
  printf 'kept' >"$full/kept.xlsx"
  cat /dev/zero >"$full/filler" 2>/dev/null
  for arguments in "${workbooks[@]}"; do
    # shellcheck disable=SC2086
    err=$(run $arguments "$full/kept.xlsx" 2>&1 >/dev/null); status=$?
    [ "$status" -eq 2 ] && [ "$err" = "写入文件 $full/kept.xlsx 出错: 设备上没有空间" ] \
      || fail "$arguments into a full folder: status $status, '$err'"
    [ "$(cat "$full/kept.xlsx")" = kept ] && [ "$(ls -A "$full" | tr '\n' ' ')" = "filler kept.xlsx " ] \
      || fail "$arguments into a full folder changed the workbook or left a file"
  done
  # The temporary folder full: the library's own files go beside the workbook all the same.
  TMPDIR="$full" run --xlsx "$data/example_report.txt" "$work/beside.xlsx" \
    && cmp -s "$work/beside.xlsx" "$work/first.xlsx" || fail "--xlsx with a full TMPDIR"
  umount "$full"
else
  echo "SKIP: no tmpfs may be mounted here, so a workbook into a full folder is not tried"
fi
rmdir "$full"

run --help | grep -q -- '--check' || fail "--help"
run --help | grep -q -- '--recompute --set KEY=VALUE' || fail "--help names --recompute"
run --help | grep -q -- '--compare 原计算书.txt' || fail "--help names --compare"
[ "$(run --version)" = "Hestrel 1.0.0" ] || fail "--version"
run --check >/dev/null 2>&1; [ $? -eq 2 ] || fail "--check without a file"
exit $((failures > 0))
