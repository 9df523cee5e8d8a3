#!/bin/sh
# Builds the Debian package quentaro_VERSION_ARCH.deb from the normal build (build/) with
# CPack and prints its path. Install it with: apt install ./build/package/quentaro_*.deb
set -eu
cd "$(dirname "$0")/.."
if [ ! -f build/CMakeCache.txt ]; then
    cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build build
rm -f build/package/quentaro_*.deb
(cd build && cpack -G DEB >/dev/null)
ls build/package/quentaro_*.deb
