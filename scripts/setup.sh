#!/bin/sh
# Installs what Quentaro needs on Debian 12 (run as root) and builds it into build/.
set -eu
cd "$(dirname "$0")/.."
if [ "$(id -u)" = 0 ] && command -v apt-get >/dev/null; then
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    apt-get install -y -qq --no-install-recommends \
        cmake ninja-build g++ clang libclang-rt-14-dev pkg-config python3 \
        libgtest-dev libgmock-dev libbenchmark-dev libtomlplusplus-dev \
        libfontconfig-dev qt6-base-dev qt6-tools-dev qt6-tools-dev-tools qt6-documentation-tools \
        libqt6help6 libqt6sql6-sqlite libgl-dev qt6-svg-dev \
        xvfb xauth xdotool openbox wmctrl x11-utils cups printer-driver-cups-pdf poppler-utils \
        dpkg-dev lintian desktop-file-utils appstream man-db bash-completion ser2net >/dev/null
fi
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build
