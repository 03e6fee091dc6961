#!/usr/bin/env bash
# Makes a private 64-bit Wine prefix and prints its path: tools/wine/prefix.sh create
# Removes it again, after stopping its wineserver:          tools/wine/prefix.sh remove <path>
set -euo pipefail
case "${1:-}" in
create)
    prefix="$(mktemp -d /tmp/orvix-wine.XXXXXX)"
    # wineboot -i initialises the prefix; without a display it takes about 20 s.
    WINEPREFIX="$prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" DISPLAY= \
        /usr/lib/wine/wine64 wineboot -i >/dev/null 2>&1
    WINEPREFIX="$prefix" /usr/lib/wine/wineserver -w 2>/dev/null || true
    echo "$prefix"
    ;;
remove)
    prefix="${2:?prefix.sh remove needs the prefix path}"
    case "$prefix" in /tmp/orvix-wine.*) ;; *) echo "prefix.sh: not a prefix of ours: $prefix" >&2; exit 2 ;; esac
    WINEPREFIX="$prefix" /usr/lib/wine/wineserver -k 2>/dev/null || true
    rm -rf "$prefix"
    ;;
*)
    echo "usage: tools/wine/prefix.sh create | remove <path>" >&2
    exit 2
    ;;
esac
