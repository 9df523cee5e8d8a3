#!/bin/sh
# Times a Get and a Put of quentaro-cli against quentaro-emulator, as fast as the pair can
# go and with the emulator pacing the line at 9600 and 115200 baud, and prints each run as
# a ratio to the wire time (bytes crossing the line x 10 bits / baud).
#
#   tools/emulator/transfer-bench.sh [BIN_DIR] [RUNS]
#
# A figure, not a test: nothing here fails on a slow machine.
set -eu
bin=${1:-build/bin}
runs=${2:-1}
work=$(mktemp -d "${TMPDIR:-/tmp}/quentaro-bench.XXXXXX")
trap 'kill "$emulator" 2>/dev/null || true; rm -rf "$work"' EXIT

# Bytes on the line. Get: the flush preamble, 64 read requests and 64 block replies.
# Put: the preamble, the version check (64 reads and replies), 64 write requests and their
# code replies.
get_bytes=$((138 + 64 * 4 + 64 * 134))
put_bytes=$((138 + 64 * 4 + 64 * 134 + 64 * 134 + 64 * 3))

now() { date +%s.%N; }

printf '%-8s %-4s %9s %11s %11s %7s\n' baud op bytes "wire s" "took s" ratio
for baud in 0 9600 115200; do
    rm -f "$work/emulator.out"
    "$bin/quentaro-emulator" --settings-version 801 --baud "$baud" >"$work/emulator.out" &
    emulator=$!
    while [ ! -s "$work/emulator.out" ]; do sleep 0.05; done
    device=$(head -n 1 "$work/emulator.out")
    cli_baud=$baud
    [ "$baud" = 0 ] && cli_baud=115200
    run=1
    while [ "$run" -le "$runs" ]; do
        for op in get put; do
            if [ "$op" = get ]; then bytes=$get_bytes; else bytes=$put_bytes; fi
            start=$(now)
            "$bin/quentaro-cli" "$op" "$work/unit.qsf" --device "$device" --baud "$cli_baud" \
                2>"$work/cli.err" || { cat "$work/cli.err"; exit 1; }
            end=$(now)
            awk -v b="$baud" -v op="$op" -v n="$bytes" -v s="$start" -v e="$end" 'BEGIN {
                took = e - s
                if (b == 0) { printf "%-8s %-4s %9d %11s %11.3f %7s\n", "unpaced", op, n, "-", took, "-" }
                else { wire = n * 10 / b; printf "%-8d %-4s %9d %11.3f %11.3f %7.3f\n", b, op, n, wire, took, took / wire }
            }'
        done
        run=$((run + 1))
    done
    kill "$emulator"
    wait "$emulator" 2>/dev/null || true
done
