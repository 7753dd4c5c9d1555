#!/usr/bin/env bash
# Gathers the Windows build with what it needs at run time (Qt's libraries and plugins beside
# the program, the C++ runtime, Qt's Chinese texts, the print font, the licences) and makes the
# NSIS installer and the portable zip.
#
# Usage: scripts/windows/package.sh BUILD_DIR QT_PREFIX DIST_DIR
set -euo pipefail
build="$1"
qt="$2"
dist="$3"
root="$(cd "$(dirname "$0")/../.." && pwd)"
version="$(sed -n 's/^project(Hestrel VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")"
name="hestrel-$version-windows-x64"
stage="$build/stage"

rm -rf "$stage"
cmake --install "$build" --prefix "$stage" >/dev/null

for library in Qt6Core Qt6Gui Qt6Widgets Qt6PrintSupport; do
  cp "$qt/bin/$library.dll" "$stage/"
done
mkdir -p "$stage/plugins/platforms" "$stage/plugins/styles" "$stage/translations"
# The windows' plugin, and the offscreen one on which --pdf draws without a window.
cp "$qt/plugins/platforms/qwindows.dll" "$qt/plugins/platforms/qoffscreen.dll" \
  "$stage/plugins/platforms/"
cp "$qt/plugins/styles/qwindowsvistastyle.dll" "$stage/plugins/styles/"
printf '[Paths]\nPrefix = .\nPlugins = plugins\nTranslations = translations\n' >"$stage/qt.conf"
# Qt's own dialogs in Chinese: Debian's catalogue, the same file on every system.
cp /usr/share/qt6/translations/qtbase_zh_CN.qm "$stage/translations/"

# The C++ runtime of mingw-w64 (posix threads), as Qt and the program were built with it.
gcc_dir="$(dirname "$(x86_64-w64-mingw32-g++-posix -print-libgcc-file-name)")"
for runtime in libstdc++-6.dll libgcc_s_seh-1.dll; do cp "$gcc_dir/$runtime" "$stage/"; done
cp /usr/x86_64-w64-mingw32/lib/libwinpthread-1.dll "$stage/"
x86_64-w64-mingw32-strip --strip-unneeded "$stage"/*.dll "$stage"/*.exe "$stage"/*.com \
  "$stage"/plugins/*/*.dll

# The licences: Qt (LGPL, as shared libraries beside the program, which the user may replace),
# the print font (OFL), libxlsxwriter, zlib and the mingw-w64 runtime.
mkdir -p "$stage/licenses"
cp -r "$qt/licenses/." "$stage/licenses/"
cp "$root/packaging/fonts/OFL.txt" "$stage/licenses/OFL-HestrelPrintMono.txt"
cp "$root/packaging/windows/LICENSES.txt" "$stage/licenses/LICENSES.txt"
cp "$build/hestrel.ico" "$stage/hestrel.ico"

# The uninstaller removes exactly what was installed.
files="$build/installed-files.nsh"
(cd "$stage" && find . -type f | sed 's|^\./||' | sort | sed 's|/|\\|g; s|^|  Delete "$INSTDIR\\|; s|$|"|'
 cd "$stage" && find . -mindepth 1 -type d | sed 's|^\./||' | sort -r | sed 's|/|\\|g; s|^|  RMDir "$INSTDIR\\|; s|$|"|') >"$files"

mkdir -p "$dist"
rm -f "$dist/$name-setup.exe" "$dist/$name.zip"
makensis -V2 -DVERSION="$version" -DSTAGE="$stage" -DOUTFILE="$dist/$name-setup.exe" \
  -DFILELIST="$files" "$root/packaging/windows/hestrel.nsi"
rm -rf "$build/zip" && mkdir -p "$build/zip" && cp -r "$stage" "$build/zip/$name"
(cd "$build/zip" && zip -qr -X "$dist/$name.zip" "$name")
