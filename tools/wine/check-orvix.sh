#!/usr/bin/env bash
# orvix.dll under Wine through orvix-demo.exe, against the headset simulator (a Linux program) on a
# pty that the prefix maps to COM5: the simulated panel displays of ORVIX_DISPLAYS first, where the
# demo must print the headset's identity, IPD, panel displays and an orientation that turns; then
# Windows' own displays (none of them a headset panel under Wine), and a render request, which the
# build answers without rendering.
# usage: check-orvix.sh <hmdsim> <orvix-demo.exe> <panel displays JSON>   (WINEPREFIX names the prefix)
set -euo pipefail
hmdsim="$1"
demo="$2"
displays="$3"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
work="$(mktemp -d)"
sim=""
cleanup() {
    [ -n "$sim" ] && { kill "$sim" 2>/dev/null; wait "$sim" 2>/dev/null || true; }
    rm -f "$WINEPREFIX/dosdevices/com5"
    rm -rf "$work"
}
trap cleanup EXIT
fail() {
    echo "$1" >&2
    exit 1
}

"$hmdsim" --link "$work/hmd" --sn WINE-ORVIX-5 --ipd 5012,4977 --motion yaw --yaw 45 --duration 60 \
    >"$work/sim.log" 2>&1 &
sim=$!
for _ in $(seq 50); do
    [ -e "$work/hmd" ] && break
    sleep 0.1
done
[ -e "$work/hmd" ] || { cat "$work/sim.log" >&2; fail "the simulator made no pty"; }
ln -sfn "$work/hmd" "$WINEPREFIX/dosdevices/com5"
cp "$displays" "$work/displays.json"

out="$(TETHRA_PORTS="5=COM5" ORVIX_DISPLAYS="Z:${work//\//\\}\\displays.json" "$here/run.sh" "$demo" --seconds 2 2>&1 |
    tr -d "\r")"
echo "$out"
for expected in "  result 0, last error \"No error.\", 1 headset(s)" "  serial number WINE-ORVIX-5 on port 5" \
    "  left  panel: id L, sn 4242" "  panel displays: left \\\\.\\DISPLAY2, right \\\\.\\DISPLAY3" \
    "  IPD: left 0.032665 m (raw 5012), right 0.032619 m (raw 4977)"; do
    grep -qF "$expected" <<<"$out" || fail "missing: $expected"
done
# A live orientation: the yaw of the first and last lines differ, and samples arrive.
yaws="$(sed -n 's/.* yaw *\([-+0-9.]*\) .*/\1/p' <<<"$out")"
[ "$(wc -l <<<"$yaws")" -ge 4 ] || fail "fewer than four orientation lines"
[ "$(head -1 <<<"$yaws")" != "$(tail -1 <<<"$yaws")" ] || fail "the orientation does not turn"
grep -qE "^  [1-9][0-9]* IMU samples in" <<<"$out" || fail "no IMU samples arrived"

# Windows' displays: the Win32 backend answers, none is a headset panel; --render ends with a message.
rc=0
out="$(TETHRA_PORTS="5=COM5" "$here/run.sh" "$demo" --seconds 0 --render 1 2>&1 | tr -d "\r")" || rc=$?
echo "$out"
[ "$rc" -eq 1 ] || fail "orvix-demo --render ended with $rc, not 1"
for expected in "error callback: index 0: No left display." "  panel displays: left none, right none" \
    "orvix-demo: --render: rendering is not part of this build"; do
    grep -qF "$expected" <<<"$out" || fail "missing: $expected"
done
