#!/usr/bin/env bash
# Builds the Debian package build/penko_<version>_<arch>.deb: the program in
# build/package with Debian's hardening flags, then CPack's DEB generator over
# the same install rules as `cmake --install`. Install it with
#   apt install ./build/penko_*.deb
# Usage: scripts/package.sh [--from BUILD_DIR] [--out DIR]
#   --from  package a tree that is already configured and built (the tests
#           package the tree they run in) instead of building build/package
#   --out   the folder the .deb goes to (default build/)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
from="" out="$root/build"
while [ $# -gt 0 ]; do
  case "$1" in
    --from) from=$2; shift 2 ;;
    --out) out=$2; shift 2 ;;
    *) echo "usage: $0 [--from BUILD_DIR] [--out DIR]" >&2; exit 2 ;;
  esac
done

if [ -z "$from" ]; then
  "$root/scripts/deps.sh" package
  from="$root/build/package"
  if [ ! -f "$from/CMakeCache.txt" ]; then
    CXXFLAGS="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)" \
      LDFLAGS="$(dpkg-buildflags --get LDFLAGS)" \
      cmake -S "$root" -B "$from" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DPENKO_BUILD_TESTS=OFF -DPENKO_BUILD_BENCH=OFF >/dev/null
  fi
  cmake --build "$from" -j "${PENKO_JOBS:-$(nproc)}"
fi

mkdir -p "$out"
# CPack's staging folder is a fresh one, so two runs on one tree cannot meet.
staging=$(mktemp -d)
trap 'rm -rf "$staging"' EXIT
cpack --config "$from/CPackConfig.cmake" -B "$staging" >"$staging/cpack.log" 2>&1 || {
  cat "$staging/cpack.log" >&2
  exit 1
}
for deb in "$staging"/penko_*.deb; do
  mv "$deb" "$out/"
  echo "$out/$(basename "$deb")"
done
