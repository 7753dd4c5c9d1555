#!/usr/bin/env bash
# Qt for Windows from Debian's qt6-base source: Core, Gui, Widgets, PrintSupport and Test with
# the Windows platform plugin, shared libraries (LGPL: Qt beside the program), against Debian's
# host tools (moc, rcc, uic) of the same version. About 50 minutes on two cores; kept in the
# cache. Prints the prefix on its last line.
#
# Usage: scripts/windows/qt.sh CACHE_ROOT
set -euo pipefail
source "$(dirname "$0")/common.sh"
version="$(source_version qt6-base)"
prefix="$1/qt-$(cache_key "$version" "$0")"
if [ -f "$prefix/.complete" ]; then
  echo "$prefix"
  exit 0
fi
work="$prefix.work"
rm -rf "$work" "$prefix"
mkdir -p "$work/build"
src="$(fetch_source qt6-base qt6-base)"
# The +dfsg tarball has no wintab, so tablet events are off; direct2d stays at its default
# (PrintSupport does not link without it).
(cd "$work/build" && "$src/configure" -release -shared -prefix "$prefix" \
  -qt-host-path /usr -nomake examples -nomake tests -nomake benchmarks \
  -no-opengl -no-feature-dbus -no-feature-sql -no-feature-network -no-feature-concurrent \
  -no-feature-xml -no-feature-tabletevent \
  -qt-zlib -qt-libpng -qt-libjpeg -qt-freetype -qt-harfbuzz -qt-pcre -qt-doubleconversion \
  -- -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
  -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake) > "$work/configure.log" 2>&1
nice -n 10 cmake --build "$work/build" -j "$jobs" > "$work/build.log" 2>&1
cmake --install "$work/build" > "$work/install.log" 2>&1
# Qt's licences go with the program that ships it.
mkdir -p "$prefix/licenses"
cp "$src/LICENSES/LGPL-3.0-only.txt" "$src/LICENSES/GPL-2.0-only.txt" \
  "$src/LICENSES/GPL-3.0-only.txt" "$src/LICENSES/Qt-GPL-exception-1.0.txt" "$prefix/licenses/"
touch "$prefix/.complete"
rm -rf "$work"
echo "$prefix"
