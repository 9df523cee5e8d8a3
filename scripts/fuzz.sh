#!/bin/sh
# Runs one libFuzzer target of the sanitizer build for longer than the test command does:
#   scripts/fuzz.sh TARGET MINUTES
# TARGET is fuzz_settings, fuzz_fetch or fuzz_diff. Every core works on it (FUZZ_WORKERS=N takes N
# instead). The corpus grows in fuzz-work/TARGET/corpus and is kept for the next run;
# inputs that break the target's property land in fuzz-work/TARGET/findings, and the
# run's log in fuzz-work/TARGET/last-run.log. The exit status is 0 when nothing was found.
set -eu
usage() {
    echo "fuzz.sh: usage: scripts/fuzz.sh TARGET MINUTES (TARGET: fuzz_settings, fuzz_fetch or fuzz_diff)" >&2
    exit 2
}
[ $# -eq 2 ] || usage
target=$1
minutes=$2
case $target in fuzz_settings | fuzz_fetch | fuzz_diff) ;; *) usage ;; esac
case $minutes in '' | *[!0-9]*) usage ;; esac
[ "$minutes" -gt 0 ] || usage
workers=${FUZZ_WORKERS:-$(nproc)}
case $workers in '' | *[!0-9]* | 0) echo "fuzz.sh: FUZZ_WORKERS wants a positive number" >&2; exit 2 ;; esac

cd "$(dirname "$0")/.."
root=$(pwd)
if [ ! -f build-san/build.ninja ]; then
    cmake -S . -B build-san -G Ninja -DCMAKE_BUILD_TYPE=Debug \
        -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
        -DQUENTARO_SANITIZE=ON -DQUENTARO_FUZZ=ON -DQUENTARO_BUILD_GUI=OFF -DQUENTARO_BENCH=OFF >/dev/null
fi
cmake --build build-san --target "$target" fuzz_seeds -j "$workers"

work=$root/fuzz-work/$target
mkdir -p "$work/corpus" "$work/findings"
seeds=$work/seeds
rm -rf "$seeds"
mkdir -p "$seeds"
case $target in
fuzz_settings) build-san/bin/fuzz_seeds "$seeds"; maxlen=9000 ;;
fuzz_fetch) cp tests/fuzz/fetch-corpus/* "$seeds"/; maxlen=2000 ;;
# One changed byte: its offset and its new value.
fuzz_diff) maxlen=3 ;;
esac
# The diff target reads the location data of the build tree.
export QUENTARO_DATA_DIR="${QUENTARO_DATA_DIR:-$root/build-san/bin/data}"

binary=build-san/bin/$target
[ -x "$binary" ] || binary=$(find build-san -type f -name "$target" -perm -u+x | head -n 1)
[ -x "$binary" ] || { echo "fuzz.sh: $target was not built" >&2; exit 1; }

echo "fuzz.sh: $target for $minutes minutes on $workers workers; corpus $work/corpus"
status=0
ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1} "$binary" -fork="$workers" -ignore_crashes=1 \
    -max_total_time=$((minutes * 60)) -timeout=10 -max_len=$maxlen -print_final_stats=1 \
    -artifact_prefix="$work/findings/" "$work/corpus" "$seeds" >"$work/last-run.log" 2>&1 || status=$?
tail -n 20 "$work/last-run.log"
found=$(find "$work/findings" -type f | wc -l)
echo "fuzz.sh: $found input(s) in $work/findings"
if [ "$found" -gt 0 ] || [ "$status" -ne 0 ]; then
    exit 1
fi
