#!/usr/bin/env bash
# orvixt.dll under Wine through orvixt-probe.exe, with the simulated VR runtime (orvixt-vr\vrsim.dll
# beside the DLL): the calibration goes to kyv\cal under the prefix's ProgramData and a second process
# reads it back; the play area comes from Steam\config under the prefix's 32-bit program files folder.
# usage: check-orvixt.sh <orvixt-probe.exe>   (WINEPREFIX names the prefix)
set -euo pipefail
probe="$1"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
work="$(mktemp -d)"
calibration="$WINEPREFIX/drive_c/ProgramData/kyv/cal"
steam="$WINEPREFIX/drive_c/Program Files (x86)/Steam"
cleanup() {
    rm -rf "$work" "$steam"
    rm -f "$calibration"
}
trap cleanup EXIT
fail() {
    echo "$1" >&2
    exit 1
}
rm -f "$calibration"

cat >"$work/scene.json" <<'SCENE'
{ "devices": [
    { "index": 0, "class": 1, "position": [0, 1.6, 0] },
    { "index": 1, "class": 3, "position": [0.5, 1.4, -0.3], "rotation": [0.1, 0.3, 0.0, 0.948683] },
    { "index": 2, "class": 2, "position": [0.3, 1.2, -0.4] } ] }
SCENE
mkdir -p "$steam/config"
cat >"$steam/config/chaperone_info.vrchap" <<'AREA'
{ "universes" : [ { "collision_bounds" : [
    [ [ -1.5, 0.0, -1.0 ], [ -1.5, 2.43, -1.0 ], [ 1.5, 2.43, -1.0 ], [ 1.5, 0.0, -1.0 ] ] ] } ] }
AREA
export ORVIXT_VR_SCENE="Z:${work//\//\\}\\scene.json"

first="$("$here/run.sh" "$probe" init pose calib pose tracked 1 area 2>&1 | tr -d "\r")"
echo "$first"
[ "$(sed -n 1p <<<"$first")" = "init true" ] || fail "init did not start the simulated runtime"
[ "$(sed -n 2p <<<"$first")" != "$(sed -n 4p <<<"$first")" ] || fail "the calibration did not move the pose"
grep -q "^tracked 1 true " <<<"$first" || fail "the tracker is not tracked"
grep -q "^area 4 " <<<"$first" || fail "no play area of four corners"
[ "$(stat -c %s "$calibration" 2>/dev/null)" = 16 ] || fail "no 16-byte calibration file at $calibration"

second="$("$here/run.sh" "$probe" init pose 2>&1 | tr -d "\r")"
echo "$second"
[ "$(sed -n 2p <<<"$second")" = "$(sed -n 4p <<<"$first")" ] || fail "the next process does not read the calibration"
