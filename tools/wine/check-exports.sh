#!/usr/bin/env bash
# Every function a public header declares with the export macro is in the DLL's export table, so a
# function added for Linux only cannot go missing from the Windows build unnoticed.
# usage: check-exports.sh <dll> <macro> <header>...
set -euo pipefail
dll="$1"
macro="$2"
shift 2
declared="$(grep -hv '^\s*#' "$@" | perl -0777 -ne 'while (/\b'"$macro"'\b\s+[^;(]*?\b(\w+)\s*\(/g) { print "$1\n" }' | sort -u)"
[ -n "$declared" ] || { echo "no $macro functions in $*" >&2; exit 1; }
exported="$(x86_64-w64-mingw32-objdump -p "$dll" |
    sed -n '/\[Ordinal\/Name Pointer\] Table/,/^$/p' | awk 'NF == 3 { print $3 }' | sort -u)"
missing="$(comm -23 <(echo "$declared") <(echo "$exported"))"
if [ -n "$missing" ]; then
    echo "$(basename "$dll") lacks exports its headers declare:" $missing >&2
    exit 1
fi
echo "$(basename "$dll"): all $(wc -l <<<"$declared") declared functions exported"
