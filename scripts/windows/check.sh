#!/usr/bin/env bash
# What only the finished Windows build can show, under wine (WINEPREFIX set by scripts/windows.sh):
#  1. the installer installs silently for the current user, the installed program starts and
#     prints its version, and the uninstaller takes away what was installed;
#  2. the same reports give the same bytes on both systems: --check, --summary, --recompute,
#     --xlsx and --pdf of the Linux build and of the Windows build compared file by file;
#  3. the installed program in a window (the Windows platform plugin on a virtual display)
#     opens a report named 计算书（一）.txt in a folder with a Chinese name, a room is entered from
#     the keyboard and saved, and the file is byte for byte what the Linux build saves for the
#     same keys; a picture of the window is kept in dist/.
#
# Usage: scripts/windows/check.sh DIST_DIR LINUX_HESTREL TEST_DATA
set -uo pipefail
dist="$1"
linux="$2"
data="$3"
root="$(cd "$(dirname "$0")/../.." && pwd)"
make_report="$(dirname "$linux")/../../tests/hestrel_make_report"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
setup="$(ls "$dist"/hestrel-*-windows-x64-setup.exe)"

# 1. The installer.
echo "the installer, silently for the current user"
target='C:\hestrel-check'
unix_target="$(winepath -u "$target")"
rm -rf "$unix_target"
wine "$setup" /S /CurrentUser "/D=$target" || fail "setup.exe /S ended with status $?"
for file in hestrel.exe hestrel.com Qt6Core.dll plugins/platforms/qwindows.dll plugins/platforms/qoffscreen.dll qt.conf \
            translations/qtbase_zh_CN.qm share/hestrel/fonts/HestrelPrintMono-Regular.otf \
            licenses/LICENSES.txt uninstall.exe; do
  [ -s "$unix_target/$file" ] || fail "not installed: $file"
done
if [ ! -f "$unix_target/hestrel.com" ]; then
  echo "the installer put nothing in $target: no further checks"
  exit 1
fi
hestrel=("wine" "$unix_target/hestrel.com")
version="$("${hestrel[@]}" --version | tr -d '\r')"
[ -n "$version" ] && echo "installed: $version" || fail "the installed hestrel.com --version printed nothing"

# 2. Byte parity. Paths are handed to the Windows build as Z: paths.
echo "byte parity of --check, --summary, --recompute, --xlsx and --pdf"
win() { winepath -w "$1"; }
reports=("$data/example_report.txt")
for storeys in 1 2 6; do
  "$make_report" "$work/rooms-$storeys.txt" 60 "$storeys" && reports+=("$work/rooms-$storeys.txt")
done
for report in "${reports[@]}"; do
  stem="$(basename "$report" .txt)"
  compare() {  # MODE-NAME LINUX-OUTPUT WINDOWS-OUTPUT
    cmp -s "$2" "$3" || fail "$stem $1: the builds differ ($(cmp "$2" "$3" 2>&1 | head -n1))"
  }
  "$linux" --check "$report" >"$work/l.check" 2>&1; echo "status $?" >>"$work/l.check"
  "${hestrel[@]}" --check "$(win "$report")" >"$work/w.check" 2>&1; echo "status $?" >>"$work/w.check"
  compare --check "$work/l.check" "$work/w.check"
  "$linux" --summary "$report" >"$work/l.csv"
  "${hestrel[@]}" --summary "$(win "$report")" >"$work/w.csv"
  compare --summary "$work/l.csv" "$work/w.csv"
  "$linux" --recompute --set 外墙传热系数=0.45 "$report" "$work/l.txt" >"$work/l.list"
  "${hestrel[@]}" --recompute --set 外墙传热系数=0.45 "$(win "$report")" "$(win "$work/w.txt")" >"$work/w.list"
  compare --recompute "$work/l.txt" "$work/w.txt"
  compare "--recompute listing" "$work/l.list" "$work/w.list"
  "$linux" --xlsx "$report" "$work/l.xlsx"
  "${hestrel[@]}" --xlsx "$(win "$report")" "$(win "$work/w.xlsx")"
  compare --xlsx "$work/l.xlsx" "$work/w.xlsx"
  "$linux" --pdf "$report" "$work/l.pdf"
  "${hestrel[@]}" --pdf "$(win "$report")" "$(win "$work/w.pdf")"
  # A PDF carries the time it was made: that line aside, the same bytes.
  for side in l w; do grep -av '^/CreationDate' "$work/$side.pdf" >"$work/$side.pdf.body"; done
  compare --pdf "$work/l.pdf.body" "$work/w.pdf.body"
done

# 3. The window. Both builds get the same keys on a virtual display without a window manager,
# each with settings and recovery copies of its own, so that no earlier run's offer comes first.
echo "the window: a room entered from the keyboard in both builds"
display=":$((90 + RANDOM % 9))"
Xvfb "$display" -screen 0 1280x900x24 >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null; rm -rf "$work"' EXIT
sleep 2
export DISPLAY="$display"
mkdir -p "$work/state" "$work/config" "$work/wine-state"
keys() { xdotool key --delay 60 "$@"; sleep 0.3; }
typed() { xdotool type --delay 60 "$1"; sleep 0.3; }
# A room of a north wall and its infiltration, entered as the panels' keys lead: the room's
# type, number and temperature, 添加 (Alt+F), the wall's width and height, 添加 (Alt+T), eight
# kinds down to 冷风 with its length and width, 添加, 计算 (Alt+J), 下一间 (Alt+X), then Ctrl+S.
enter_room() {
  local window=""
  # A window found as it starts may be replaced by the one that stays: its focus is asked
  # for again, of the window found then, until it is given.
  for _ in 1 2 3 4 5; do
    window="$(timeout 120 xdotool search --sync --onlyvisible --name 'Hestrel' | head -n1)"
    [ -n "$window" ] || break
    sleep 1
    xdotool windowfocus --sync "$window" 2>/dev/null && break
    window=""
  done
  if [ -z "$window" ]; then
    import -window root "$dist/windows-no-window.png" 2>/dev/null
    echo "$1: no window of Hestrel came up (the screen is in $dist/windows-no-window.png)"
    return 1
  fi
  sleep 1
  keys ctrl+a; typed Room; keys Tab; typed 101; keys Tab; typed 20; keys alt+f
  keys Tab; typed 3.6; keys Tab; typed 2.8; keys alt+t
  for _ in 1 2 3 4 5 6 7 8; do keys Down; done
  keys Tab; typed 3.6; keys Tab; typed 4.2; keys alt+t
  keys alt+j; keys alt+x; keys ctrl+s
  sleep 2
}
folder="$work/工程 资料"
mkdir -p "$folder"
"$make_report" "$folder/计算书（一）.txt" 3 6
cp "$folder/计算书（一）.txt" "$work/linux.txt"
XDG_STATE_HOME="$work/state" XDG_CONFIG_HOME="$work/config" QT_QPA_PLATFORM=xcb \
  "$linux" "$work/linux.txt" >/dev/null 2>&1 &
linux_pid=$!
enter_room "the Linux build" || fail "the Linux build's window did not come up"
kill "$linux_pid" 2>/dev/null
# Wine's first window of a session now and then takes longer than the wait: once more then.
for attempt in 1 2; do
  XDG_STATE_HOME="$(win "$work/wine-state")" \
    wine "$unix_target/hestrel.exe" "$(win "$folder/计算书（一）.txt")" >/dev/null 2>&1 &
  enter_room "the Windows build" && break
  wine taskkill /IM hestrel.exe /F >/dev/null 2>&1
  [ "$attempt" = 2 ] && fail "the Windows build's window did not come up"
done
import -window root "$dist/windows-main-window.png" 2>/dev/null
# Only this program ends: the wine server may be serving other runs.
wine taskkill /IM hestrel.exe /F >/dev/null 2>&1
cmp -s "$work/linux.txt" "$folder/计算书（一）.txt" ||
  fail "the room entered by keys was saved differently by the two builds"
grep -q "$(printf '\xc0\xe4\xb7\xe7')" "$folder/计算书（一）.txt" || fail "the room was not saved"
linux_verdict="$("$linux" --check "$folder/计算书（一）.txt"; echo "status $?")"
windows_verdict="$("${hestrel[@]}" --check "$(win "$folder/计算书（一）.txt")" | tr -d '\r'; echo "status $?")"
[ "$linux_verdict" = "$windows_verdict" ] ||
  fail "--check says '$linux_verdict' on Linux and '$windows_verdict' on Windows"
echo "--check of the saved report on both systems: $windows_verdict"

# 1 again: the uninstaller takes away what the installer put.
echo "the uninstaller"
wine "$unix_target/uninstall.exe" /S /CurrentUser
sleep 3
[ ! -e "$unix_target/hestrel.exe" ] && [ -z "$(ls -A "$unix_target" 2>/dev/null)" ] ||
  fail "left after uninstalling: $(cd "$unix_target" && find . | head)"

[ "$failures" -eq 0 ] && echo "Windows checks passed" || echo "$failures Windows checks failed"
exit $((failures > 0))
