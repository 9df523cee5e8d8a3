#!/bin/bash
# Times a Get and a Put of quentaro-cli against quentaro-emulator, as fast as the pair can
# go and with the emulator pacing the line at 9600 and 115200 baud, and prints each run as
# a ratio to the wire time (bytes crossing the line x 10 bits / baud), then the median of
# the runs of each row. When ser2net is installed, the same runs go through it too
# (listening on 127.0.0.1 only), as raw TCP (tcp://) and as RFC 2217 (rfc2217://): rows
# "tcp" and "rfc2217".
#
#   tools/emulator/transfer-bench.sh [BIN_DIR] [RUNS]
#
# BAUDS (default "0 9600 115200", 0: unpaced) and LINES (default "serial tcp rfc2217")
# choose the rows; ser2net runs with "chardelay: false" (see below). A run is timed from
# just before quentaro-cli starts to just after it ended, with the shell's own clock (no
# timing process of its own in the figure).
#
# A figure, not a test: nothing here fails on a slow machine.
set -eu
bin=${1:-build/bin}
runs=${2:-1}
bauds=${BAUDS:-0 9600 115200}
work=$(mktemp -d "${TMPDIR:-/tmp}/quentaro-bench.XXXXXX")
emulator=
server=
trap 'kill $emulator $server 2>/dev/null || true; rm -rf "$work"' EXIT

# Bytes on the line. Get: the flush preamble, 64 read requests and 64 block replies.
# Put: the preamble, the version check (64 reads and replies), 64 write requests and their
# code replies.
get_bytes=$((138 + 64 * 4 + 64 * 134))
put_bytes=$((138 + 64 * 4 + 64 * 134 + 64 * 134 + 64 * 3))

ser2net=/usr/sbin/ser2net
[ -x "$ser2net" ] || ser2net=
lines=${LINES:-serial tcp rfc2217}
[ -n "$ser2net" ] || lines=serial

# A TCP port on 127.0.0.1 that nothing listens on.
free_port() {
    python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
}

listening() {
    grep -qi "0100007F:$(printf '%04X' "$1") 00000000:0000 0A" /proc/net/tcp
}

# Starts ser2net in front of $device on a free port; sets $server and $url.
start_server() {
    port=$(free_port)
    accepter="tcp,127.0.0.1,$port"
    [ "$1" = rfc2217 ] && accepter="telnet(rfc2217),$accepter"
    # chardelay off: ser2net otherwise holds what the line gives for at least a
    # millisecond after each byte before passing it on, on every reply (SER2NET_OPTIONS
    # replaces these options, for example "chardelay: true" to see that cost).
    printf 'connection: &unit\n  accepter: %s\n  connector: serialdev,%s,%sn81,local\n  options:\n    %s\n' \
        "$accepter" "$device" "$cli_baud" "${SER2NET_OPTIONS:-chardelay: false}" >"$work/ser2net.yaml"
    "$ser2net" -n -u -c "$work/ser2net.yaml" -P "$work/ser2net.pid" >/dev/null 2>&1 &
    server=$!
    tries=0
    until listening "$port"; do
        tries=$((tries + 1))
        [ "$tries" -gt 200 ] && { echo "ser2net did not start" >&2; exit 1; }
        sleep 0.025
    done
    url="$1://127.0.0.1:$port"
}

printf '%-8s %-8s %-4s %9s %11s %11s %7s\n' line baud op bytes "wire s" "took s" ratio
for line in $lines; do
    for baud in $bauds; do
        rm -f "$work/emulator.out"
        "$bin/quentaro-emulator" --settings-version 801 --baud "$baud" >"$work/emulator.out" &
        emulator=$!
        while [ ! -s "$work/emulator.out" ]; do sleep 0.05; done
        device=$(head -n 1 "$work/emulator.out")
        cli_baud=$baud
        [ "$baud" = 0 ] && cli_baud=115200
        target=$device
        if [ "$line" != serial ]; then
            start_server "$line"
            target=$url
        fi
        run=1
        while [ "$run" -le "$runs" ]; do
            for op in get put; do
                if [ "$op" = get ]; then bytes=$get_bytes; else bytes=$put_bytes; fi
                start=$EPOCHREALTIME
                "$bin/quentaro-cli" "$op" "$work/unit.qsf" --device "$target" --baud "$cli_baud" \
                    2>"$work/cli.err" || { cat "$work/cli.err"; exit 1; }
                end=$EPOCHREALTIME
                LC_ALL=C awk -v l="$line" -v b="$baud" -v op="$op" -v n="$bytes" -v s="$start" -v e="$end" 'BEGIN {
                    took = e - s
                    if (b == 0) { printf "%-8s %-8s %-4s %9d %11s %11.3f %7s\n", l, "unpaced", op, n, "-", took, "-" }
                    else { wire = n * 10 / b; printf "%-8s %-8d %-4s %9d %11.3f %11.3f %7.3f\n", l, b, op, n, wire, took, took / wire }
                }' | tee -a "$work/rows"
            done
            run=$((run + 1))
        done
        if [ -n "$server" ]; then
            kill "$server"
            wait "$server" 2>/dev/null || true
            server=
        fi
        kill "$emulator"
        wait "$emulator" 2>/dev/null || true
        emulator=
    done
done

# The median of each row's runs.
if [ "$runs" -gt 1 ]; then
    echo
    echo "medians of $runs runs"
    LC_ALL=C sort -k1,1 -k2,2 -k3,3 -k6,6n "$work/rows" | LC_ALL=C awk -v runs="$runs" '
        function flush() {
            if (count == 0) return
            m = int((count + 1) / 2)
            printf "%-8s %-8s %-4s %9d %11s %11.3f %7s\n", key[1], key[2], key[3], key[4], key[5], took[m], ratio[m]
        }
        {
            k = $1 " " $2 " " $3
            if (k != last) { flush(); last = k; count = 0; split($0, key) }
            count++; took[count] = $6; ratio[count] = $7
        }
        END { flush() }'
fi
