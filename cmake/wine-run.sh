#!/bin/sh
# Runs a Windows program of the cross build under Wine, quietly and without a display.
# WINEPREFIX may name the Wine folder to use; the first run in a new folder sets it up.
set -e
export WINEPREFIX="${WINEPREFIX:-${XDG_CACHE_HOME:-$HOME/.cache}/halvaren-wine}"
export WINEDEBUG="${WINEDEBUG:--all}"
export WINEARCH=win64
# Wine's .NET and HTML engines are not needed and would be offered for download.
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"
export DISPLAY=
if [ ! -f "$WINEPREFIX/system.reg" ]; then
    mkdir -p "$WINEPREFIX"
    wineboot -i >/dev/null 2>&1
    wineserver -w
fi
exec wine "$@"
