#!/usr/bin/env bash
# Runs every benchmark program of the build (bench/<component>/*_bench) and keeps
# each one's output in bench-out/<name>.txt. Called by `./x bench` with BUILD_DIR set.
# With ORVIX_BENCH_SMOKE=1 (`./x bench --smoke`) each measurement runs once, briefly: a check
# that every program still runs to the end, whose figures are not measurements.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD_DIR="${BUILD_DIR:-build-release}"
case "$BUILD_DIR" in /*) ;; *) BUILD_DIR="$ROOT/$BUILD_DIR" ;; esac
OUT="$ROOT/bench-out"
mkdir -p "$OUT"

mapfile -t programs < <(find "$BUILD_DIR/bench" -type f -name '*_bench' -perm -u+x 2>/dev/null | sort)
if [ ${#programs[@]} -eq 0 ]; then
    echo "run-benchmarks: no benchmark programs under $BUILD_DIR/bench" >&2
    exit 1
fi
if [ "${ORVIX_BENCH_SMOKE:-}" = 1 ]; then
    OUT="$OUT/smoke"
    mkdir -p "$OUT"
    echo "run-benchmarks: smoke mode, the figures below are not measurements"
fi
rc=0
for program in "${programs[@]}"; do
    name="$(basename "$program")"
    echo "== $name"
    if ! "$program" 2>&1 | tee "$OUT/$name.txt"; then
        echo "run-benchmarks: $name failed" >&2
        rc=1
    fi
    echo
done
exit $rc
