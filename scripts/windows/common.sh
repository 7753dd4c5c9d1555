# Shared by the recipes of the Windows build's dependencies: each is built once into a folder of
# the cache named by its key (the sources' versions, the compiler's, the recipe's own text and
# the toolchain file), so that a change of any of them builds anew and nothing else does.
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
toolchain="$root/cmake/mingw-w64-x86_64.cmake"
jobs="$(nproc)"

source_version() {
  apt-cache showsrc "$1" | awk '/^Version:/ { print $2; exit }'
}

# The cache folder for a recipe: KEY_TEXT then the recipe file.
cache_key() {
  { echo "$1"; x86_64-w64-mingw32-g++-posix -dumpversion; cat "$2" "$toolchain"; } |
    sha256sum | cut -c1-16
}

# Unpacks a Debian source package (with Debian's patches applied) into $work; prints its folder.
fetch_source() {
  (cd "$work" && apt-get source --only-source "$1" >/dev/null 2>&1)
  find "$work" -maxdepth 1 -mindepth 1 -type d -name "$2-*" | head -n1
}
