#!/usr/bin/env bash
# zlib, libxlsxwriter and GoogleTest for Windows from Debian's sources, static, in about two
# minutes; kept in the cache. Prints the prefix on its last line.
#
# Usage: scripts/windows/libs.sh CACHE_ROOT
set -euo pipefail
source "$(dirname "$0")/common.sh"
versions="$(source_version zlib) $(source_version libxlsxwriter) $(dpkg-query -W -f='${Version}' libgtest-dev)"
prefix="$1/libs-$(cache_key "$versions" "$0")"
if [ -f "$prefix/.complete" ]; then
  echo "$prefix"
  exit 0
fi
work="$prefix.work"
rm -rf "$work" "$prefix"
mkdir -p "$work" "$prefix/include" "$prefix/lib"
configure() {
  cmake -S "$1" -B "$2" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_INSTALL_PREFIX="$prefix" "${@:3}" >"$2.log" 2>&1
}

# zlib, static: Debian's +dfsg source drops the Windows resource files its DLL needs, and the
# program needs zlib only inside libxlsxwriter.
src="$(fetch_source zlib zlib)"
configure "$src" "$work/zlib"
cmake --build "$work/zlib" -j "$jobs" --target zlibstatic >>"$work/zlib.log" 2>&1
cp "$src/zlib.h" "$work/zlib/zconf.h" "$prefix/include/"
cp "$work/zlib/libzlibstatic.a" "$prefix/lib/libz.a"

# libxlsxwriter, static, with its own minizip. Its numbers are printed by printf: mingw's own
# printf (not msvcrt's) prints them digit for digit as glibc does, so that both builds write the
# same workbook.
src="$(fetch_source libxlsxwriter libxlsxwriter)"
configure "$src" "$work/xlsx" -DBUILD_SHARED_LIBS=OFF -DZLIB_INCLUDE_DIR="$prefix/include" \
  -DZLIB_LIBRARY="$prefix/lib/libz.a" -DCMAKE_C_FLAGS="-D__USE_MINGW_ANSI_STDIO=1"
cmake --build "$work/xlsx" -j "$jobs" >>"$work/xlsx.log" 2>&1
cmake --install "$work/xlsx" >>"$work/xlsx.log" 2>&1

# GoogleTest from the sources Debian installs with libgtest-dev.
configure /usr/src/googletest "$work/gtest"
cmake --build "$work/gtest" -j "$jobs" >>"$work/gtest.log" 2>&1
cmake --install "$work/gtest" >>"$work/gtest.log" 2>&1

touch "$prefix/.complete"
rm -rf "$work"
echo "$prefix"
