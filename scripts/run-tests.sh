#!/bin/sh
# Runs every test: the normal build's tests, then the core again under AddressSanitizer
# and UndefinedBehaviorSanitizer with clang, including a bounded libFuzzer run.
set -eu
cd "$(dirname "$0")/.."
ctest --test-dir build --output-on-failure -j "$(nproc)"
cmake -S . -B build-san -G Ninja -DCMAKE_BUILD_TYPE=Debug \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DQUENTARO_SANITIZE=ON -DQUENTARO_FUZZ=ON -DQUENTARO_BUILD_GUI=OFF -DQUENTARO_BENCH=OFF >/dev/null
cmake --build build-san
ctest --test-dir build-san --output-on-failure -j "$(nproc)"
