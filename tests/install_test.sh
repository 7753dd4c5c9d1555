#!/usr/bin/env bash
# Installs the build into a temporary prefix and checks that a desktop finds what it needs:
# the program, its launcher entry (which must validate), its icons and its AppStream file.
set -euo pipefail
build="$1"
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null

missing=0
for file in bin/hestrel share/applications/hestrel.desktop share/metainfo/hestrel.metainfo.xml \
            share/icons/hicolor/scalable/apps/hestrel.svg \
            share/hestrel/fonts/HestrelPrintMono-Regular.otf share/hestrel/fonts/OFL.txt \
            share/icons/hicolor/{16x16,24x24,32x32,48x48,64x64,128x128,256x256}/apps/hestrel.png; do
  if [ ! -s "$prefix/$file" ]; then
    echo "not installed: $file"
    missing=1
  fi
done
[ -x "$prefix/bin/hestrel" ] || { echo "bin/hestrel is not executable"; missing=1; }
desktop-file-validate "$prefix/share/applications/hestrel.desktop"
grep -q 'Name\[zh_CN\]=' "$prefix/share/applications/hestrel.desktop"
grep -q 'Comment\[zh_CN\]=' "$prefix/share/applications/hestrel.desktop"
# A file manager offers "Open with Hestrel" for a text file and hands it the file's path.
grep -qx 'Exec=hestrel %f' "$prefix/share/applications/hestrel.desktop"
grep -qx 'MimeType=text/plain;' "$prefix/share/applications/hestrel.desktop"
exit "$missing"
