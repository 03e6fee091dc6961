#!/usr/bin/env bash
# tethra.exe under Wine against the headset simulator (a Linux program) on a pty that the prefix
# maps to COM7 through dosdevices: `tethra ident 7` must print the simulator's identity and IPD.
# usage: check-tethra-ident.sh <hmdsim> <tethra.exe>   (WINEPREFIX names the prefix)
set -euo pipefail
hmdsim="$1"
tool="$2"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
work="$(mktemp -d)"
sim=""
cleanup() {
    [ -n "$sim" ] && kill "$sim" 2>/dev/null && wait "$sim" 2>/dev/null
    rm -f "$WINEPREFIX/dosdevices/com7"
    rm -rf "$work"
}
trap cleanup EXIT

"$hmdsim" --link "$work/hmd" --sn WINE-E2E-7 --ipd 5012,4977 --duration 120 >"$work/sim.log" 2>&1 &
sim=$!
for _ in $(seq 50); do
    [ -e "$work/hmd" ] && break
    sleep 0.1
done
[ -e "$work/hmd" ] || { echo "the simulator made no pty" >&2; cat "$work/sim.log" >&2; exit 1; }
ln -sfn "$work/hmd" "$WINEPREFIX/dosdevices/com7"

out="$(TETHRA_PORTS="7=COM7" "$here/run.sh" "$tool" ident 7 2>&1)"
echo "$out"
for expected in "COM7: headset WINE-E2E-7" "left  panel: id L sn 4242" "right panel: id R sn 4243" \
    "IPD raw: left 5012 right 4977"; do
    grep -qF "$expected" <<<"$out" || { echo "missing: $expected" >&2; exit 1; }
done
