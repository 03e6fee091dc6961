#!/usr/bin/env bash
# Runs a Windows program under 64-bit Wine in the prefix named by WINEPREFIX (see tools/wine/prefix.sh).
set -euo pipefail
if [ -z "${WINEPREFIX:-}" ] || [ ! -d "$WINEPREFIX" ]; then
    echo "run.sh: WINEPREFIX must name a prefix made by tools/wine/prefix.sh" >&2
    exit 2
fi
export WINEDEBUG="${WINEDEBUG:--all}"
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"
exec /usr/lib/wine/wine64 "$@"
