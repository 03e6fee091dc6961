#!/usr/bin/env bash
# tethra.exe under Wine against the headset simulator (a Linux program) on ptys that the prefix
# maps to COM ports through dosdevices: `tethra ident 7` must print the simulator's identity and
# IPD, and `tethra watch` must see a simulator that hangs up come back.
# usage: check-tethra.sh <hmdsim> <tethra.exe>   (WINEPREFIX names the prefix)
set -euo pipefail
hmdsim="$1"
tool="$2"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
work="$(mktemp -d)"
sims=()
cleanup() {
    for sim in "${sims[@]}"; do
        kill "$sim" 2>/dev/null && wait "$sim" 2>/dev/null
    done
    rm -f "$WINEPREFIX/dosdevices/com7" "$WINEPREFIX/dosdevices/com8"
    rm -rf "$work"
}
trap cleanup EXIT

# start_simulator <COM number> <hmdsim options...>: a simulator whose pty the prefix calls COM<n>.
start_simulator() {
    local number="$1"
    shift
    "$hmdsim" --link "$work/hmd$number" "$@" >"$work/sim$number.log" 2>&1 &
    sims+=($!)
    for _ in $(seq 50); do
        [ -e "$work/hmd$number" ] && break
        sleep 0.1
    done
    [ -e "$work/hmd$number" ] || { echo "the simulator made no pty" >&2; cat "$work/sim$number.log" >&2; exit 1; }
    ln -sfn "$work/hmd$number" "$WINEPREFIX/dosdevices/com$number"
}

# The usage text names the Windows port source.
usage="$("$here/run.sh" "$tool" --help 2>&1 | tr -d "\r")"
grep -qF "Ports come from Plug and Play (USB serial ports COM<n>)" <<<"$usage" && ! grep -q udev <<<"$usage" ||
    { echo "the usage text does not name the Windows port source" >&2; exit 1; }

start_simulator 7 --sn WINE-E2E-7 --ipd 5012,4977 --duration 120

out="$(TETHRA_PORTS="7=COM7" "$here/run.sh" "$tool" ident 7 2>&1)"
echo "$out"
for expected in "COM7: headset WINE-E2E-7" "left  panel: id L sn 4242" "right panel: id R sn 4243" \
    "IPD raw: left 5012 right 4977"; do
    grep -qF "$expected" <<<"$out" || { echo "missing: $expected" >&2; exit 1; }
done

# Hot-plug: the simulator hangs up after 5 s (the tool has started by then) and comes back 1 s later; its link (and so the
# prefix's port) is gone in between.
start_simulator 8 --hangup-after 5 --replug-after 1 --duration 60
out="$(TETHRA_PORTS="8=COM8" "$here/run.sh" "$tool" watch 12 2>&1 | tr -d "\r")"
echo "$out"
grep -qx "disconnected: COM8" <<<"$out" || { echo "no hang-up seen" >&2; exit 1; }
sed -n '/^disconnected: COM8$/,$p' <<<"$out" | grep -qx "connected: COM8" ||
    { echo "the headset did not come back" >&2; exit 1; }
