#!/usr/bin/env bash
# The demo: a simulated headset on a pty, found and driven end to end.
# Called by `./x demo` with BUILD_DIR set; runs under Xvfb when no display is set.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
BUILD_DIR="${BUILD_DIR:-build}"
case "$BUILD_DIR" in /*) ;; *) BUILD_DIR="$ROOT/$BUILD_DIR" ;; esac
BIN_HMDSIM="$BUILD_DIR/tools/hmdsim/hmdsim"
BIN_TETHRA="$BUILD_DIR/tools/tethra/tethra"

WORK="$(mktemp -d)"
SIM_PID=""
cleanup() {
    if [ -n "$SIM_PID" ]; then
        kill "$SIM_PID" 2>/dev/null || true
        wait "$SIM_PID" 2>/dev/null || true
    fi
    rm -rf "$WORK"
}
trap cleanup EXIT

# The simulated headset turns at 45 degrees a second; its port is reached through a stable link.
# Its control commands come through a pipe the script keeps open on descriptor 3.
PORT_LINK="$WORK/headset-port"
mkfifo "$WORK/hmdsim-control"
exec 3<>"$WORK/hmdsim-control"
"$BIN_HMDSIM" --link "$PORT_LINK" --motion yaw --yaw 45 --ipd-every 1500 <&3 >"$WORK/hmdsim.out" 2>"$WORK/hmdsim.err" &
SIM_PID=$!
for _ in $(seq 50); do
    [ -e "$PORT_LINK" ] && break
    sleep 0.1
done
[ -e "$PORT_LINK" ] || { echo "demo: hmdsim did not start" >&2; cat "$WORK/hmdsim.err" >&2; exit 1; }
export TETHRA_PORTS="5=$PORT_LINK"

echo "== headset simulator on $(readlink "$PORT_LINK"), announced as COM5 through TETHRA_PORTS"
echo
echo "== tethra list"
"$BIN_TETHRA" list
echo
echo "== tethra ident"
"$BIN_TETHRA" ident
echo
echo "== tethra imu 5 3"
"$BIN_TETHRA" imu 5 3
echo

# The runtime host: initialisation, identity, panel displays, IPD, projections and the predicted
# orientation stream. The panels' displays are a simulated set whose EDID serials match the headset's.
# With an X display it then renders a room per eye onto the panel windows through the OpenGL output
# and writes what each panel window shows to demo-out/left.png and demo-out/right.png.
BIN_DEMO="$BUILD_DIR/tools/demo/orvix-demo"
RENDER_ARGS=()
if [ -n "${DISPLAY:-}" ]; then
    RENDER_ARGS=(--render "${ORVIX_DEMO_FRAMES:-40}" --png "$ROOT/demo-out")
else
    echo "(no X display: the panel output is not rendered)"
fi
export ORVIX_DISPLAYS="${ORVIX_DISPLAYS:-$ROOT/tools/demo/panel-displays.json}"
echo "== orvix-demo (the headset runtime liborvix against the simulator)"
"$BIN_DEMO" --seconds "${ORVIX_DEMO_SECONDS:-4}" "${RENDER_ARGS[@]}" | tee "$WORK/gl.out"

# The same room from a Direct3D 11 host: its own device and HLSL programs through liborvixgfx,
# its two textures handed to the Direct3D output each frame, and what each eye window shows
# written to demo-out/d3d11-left.png and demo-out/d3d11-right.png. The simulator's IPD changes
# keep the green IPD read-out on the eye windows; a new IPD set just before shows in it.
if [ -n "${DISPLAY:-}" ]; then
    echo "ipd 4700 5000" >&3
    echo
    echo "== orvix-demo --output d3d11 (a Direct3D 11 host through the Direct3D output)"
    "$BIN_DEMO" --seconds 0 --output d3d11 --render "${ORVIX_DEMO_D3D11_FRAMES:-${ORVIX_DEMO_FRAMES:-40}}" \
        --png "$ROOT/demo-out" | tee "$WORK/d3d11.out"
    echo
    echo "== milliseconds per frame"
    echo "  OpenGL host:     $(grep -o '[0-9.]* ms per frame' "$WORK/gl.out" || echo 'not rendered')"
    echo "  Direct3D 11 host: $(grep -o '[0-9.]* ms per frame' "$WORK/d3d11.out" || echo 'not rendered')"
fi

# Direct mode: the same Direct3D 11 host with the panels taken from the desktop by the simulated
# direct-mode driver. Each eye renders into four surfaces of its display and flips them in turn; the
# last flipped surface of each display is written to demo-out/direct-left.png and direct-right.png
# (portrait 1440 x 2560, the warped room turned a quarter), and the driver's timestamps give the flips
# per second and how long after a vertical blank each flip came.
if [ -n "${DISPLAY:-}" ]; then
    echo
    echo "== orvix-demo --output d3d11 --direct-mode (the panels in the simulated driver's direct mode)"
    ORVIX_DMDRIVER="$BUILD_DIR/lib/orvix-dm/dmsim.so" ORVIX_DMSIM_LOG="$WORK/dmsim.log" \
        "$BIN_DEMO" --seconds 0 --output d3d11 --direct-mode --render "${ORVIX_DEMO_FRAMES:-40}" \
        --png "$ROOT/demo-out"
fi

# Position tracking: a simulated tracker fixed to the headset, turning and bobbing slowly.
export ORVIXT_VR_SCENE="$WORK/tracker-scene.json"
export ORVIXT_DATA_DIR="$WORK/data" # the calibration file, kept out of /var/lib
cat >"$ORVIXT_VR_SCENE" <<'SCENE'
{ "devices": [
  { "index": 0, "class": 1, "position": [0, 1.6, 0] },
  { "index": 1, "class": 3, "position": [0.05, 1.65, 0.1], "rotation": [0.70710678, 0, 0, 0.70710678],
    "motion": { "yaw_deg_per_s": 20, "bob_m": 0.03, "bob_hz": 0.5 } } ] }
SCENE
echo
echo "== orvix-tracking-demo (position tracking through liborvixt, simulated tracker scene)"
"$BUILD_DIR/tools/demo/orvix-tracking-demo" --seconds "${ORVIX_DEMO_SECONDS:-3}"
