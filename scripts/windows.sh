#!/usr/bin/env bash
# The Windows build of Hestrel, made and tested on this Debian machine: installs what is missing,
# builds Qt, zlib, libxlsxwriter and GoogleTest for Windows from Debian's sources once into a
# cache outside the clone, cross-builds Hestrel (preset windows), runs every test under wine,
# and writes the installer and the portable zip into dist/.
#
#   scripts/windows.sh               all of it; the first run builds Qt (about an hour)
#   scripts/windows.sh --if-cached   the same where the dependencies are cached, else one line
#
# The cache is $HESTREL_WINDOWS_CACHE, by default /var/cache/hestrel-windows (root) or
# ~/.cache/hestrel-windows.
set -euo pipefail
cd "$(dirname "$0")/.."
root="$(pwd)"
if_cached=false
[ "${1:-}" = "--if-cached" ] && if_cached=true

if [ -z "${HESTREL_WINDOWS_CACHE:-}" ]; then
  if [ "$(id -u)" -eq 0 ]; then
    HESTREL_WINDOWS_CACHE=/var/cache/hestrel-windows
  else
    HESTREL_WINDOWS_CACHE="$HOME/.cache/hestrel-windows"
  fi
fi
cache="$HESTREL_WINDOWS_CACHE"

if $if_cached && ! ls "$cache"/qt-*/.complete >/dev/null 2>&1; then
  echo "Windows build skipped: no Qt for Windows in $cache (scripts/windows.sh builds it once, about an hour)"
  exit 0
fi

step() { printf '\n== %s (%s)\n' "$1" "$(date +%T)"; }
started=$(date +%s)

step "Packages"
as_root=()
[ "$(id -u)" -ne 0 ] && as_root=(sudo)
sources=/etc/apt/sources.list.d/hestrel-deb-src.sources
if ! apt-cache showsrc qt6-base 2>/dev/null | grep -q '^Version:'; then
  # Debian's source packages: Qt and the libraries are built from them.
  printf '%s\n' 'Types: deb-src' 'URIs: http://deb.debian.org/debian' \
    'Suites: bookworm bookworm-updates' 'Components: main' \
    'Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg' | "${as_root[@]}" tee "$sources" >/dev/null
  "${as_root[@]}" apt-get update
fi
scripts/deps.sh mingw-w64 g++-mingw-w64-x86-64-posix wine64 wine nsis qt6-base-dev-tools \
  dpkg-dev librsvg2-bin imagemagick zip unzip xvfb xauth xdotool

if $if_cached; then
  # Only this recipe's own Qt counts: another (an older recipe's) would be built anew first.
  qt_key="$(source scripts/windows/common.sh &&
            cache_key "$(source_version qt6-base)" scripts/windows/qt.sh)"
  if [ ! -f "$cache/qt-$qt_key/.complete" ]; then
    echo "Windows build skipped: the Qt for Windows in $cache is not this recipe's (qt-$qt_key); scripts/windows.sh builds it once, about an hour"
    exit 0
  fi
fi

step "Dependencies for Windows"
mkdir -p "$cache"
export HESTREL_WINDOWS_QT HESTREL_WINDOWS_LIBS
HESTREL_WINDOWS_LIBS="$(scripts/windows/libs.sh "$cache" | tail -n1)"
HESTREL_WINDOWS_QT="$(scripts/windows/qt.sh "$cache" | tail -n1)"
echo "Qt: $HESTREL_WINDOWS_QT"
echo "libraries: $HESTREL_WINDOWS_LIBS"

step "Wine"
export WINEPREFIX="$cache/wine" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  wineboot -i >/dev/null 2>&1
fi
# One server for the whole run, its chatter kept out of the logs.
wineserver -p >/dev/null 2>&1 </dev/null &
trap 'wineserver -k >/dev/null 2>&1 || true' EXIT
# Wine's services start with the first program and live on: started here, away from the
# tests' output, which they would otherwise hold open so that ctest never ends.
wine cmd /c exit >/dev/null 2>&1 </dev/null || true

# Where wine finds the C++ runtime of mingw-w64 and Qt's libraries for the tests.
gcc_runtime="$(dirname "$(x86_64-w64-mingw32-g++-posix -print-file-name=libstdc++-6.dll)")"
export WINEPATH="$gcc_runtime;/usr/x86_64-w64-mingw32/lib;$HESTREL_WINDOWS_QT/bin"

step "Hestrel for Windows"
cmake --preset windows >/dev/null
cmake --build --preset windows

step "Tests under wine"
ctest --preset windows

step "Linux build for the byte comparison"
cmake --preset release >/dev/null
cmake --build --preset release --target hestrel

step "Package"
scripts/windows/package.sh "$root/build/windows" "$HESTREL_WINDOWS_QT" "$root/dist"

step "Installer, byte parity and the window under wine"
scripts/windows/check.sh "$root/dist" "$root/build/release/src/app/hestrel" "$root/tests/data"

echo
echo "Windows build done in $(( $(date +%s) - started )) s:"
ls -l dist/
