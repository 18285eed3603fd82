#!/bin/sh
# Runs a Windows program of the cross build under Wine, quietly and without a display.
#
# Under scripts/build-windows.sh (HALVAREN_WINE_MANAGED set), the script has set up the Wine folder
# and runs its server: the program runs at once, or, should the folder not be ready, fails at once
# and says which program it did not run. Otherwise (ctest run by hand, say) WINEPREFIX may name
# the Wine folder to use, and the first program to run in a new folder sets it up while the others
# wait for it.
set -e
export WINEPREFIX="${WINEPREFIX:-${XDG_CACHE_HOME:-$HOME/.cache}/halvaren-wine}"
export WINEDEBUG="${WINEDEBUG:--all}"
export WINEARCH=win64
# Wine's .NET and HTML engines are not needed and would be offered for download.
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"
export DISPLAY=
# Written once wineboot -i has returned; the same name as in scripts/build-windows.sh.
ready="$WINEPREFIX/.halvaren-wine-ready"
if [ -n "${HALVAREN_WINE_MANAGED:-}" ]; then
    if [ ! -f "$ready" ]; then
        echo "wine-run: $WINEPREFIX is not set up yet (scripts/build-windows.sh sets it up before" \
            "any program runs); not running $*" >&2
        exit 125
    fi
    exec wine "$@"
fi
if [ ! -f "$ready" ]; then
    mkdir -p "$WINEPREFIX"
    # One program sets the folder up; the others wait on the lock, then find the mark. Nothing
    # waits for the server to exit: a persistent one never does.
    (
        flock 9
        if [ ! -f "$ready" ]; then
            wineboot -i >/dev/null 2>&1 </dev/null
            touch "$ready"
        fi
    ) 9>"$WINEPREFIX.lock"
fi
exec wine "$@"
