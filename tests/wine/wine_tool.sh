#!/usr/bin/env bash
# Runs a console program of the cross build under Wine during the build itself (the simulator
# writing its template pack): in a Wine prefix of the build folder, without a display, and with
# this prefix's Wine processes gone when it returns.
#
#   wine_tool.sh PREFIX_DIR PROGRAM.exe ARGS...
set -euo pipefail
prefix=${1:?Wine prefix folder}
shift
export WINEPREFIX=$prefix WINEARCH=win64 WINEDEBUG=-all LC_ALL=C.UTF-8
# No Mono or Gecko install prompts, no crash debugger, no desktop menu entries.
export WINEDLLOVERRIDES='mscoree,mshtml=;winedbg.exe,winemenubuilder.exe=d'
unset DISPLAY WAYLAND_DISPLAY
mkdir -p "$prefix"
status=0
wine "$@" </dev/null || status=$?
# The prefix's wineserver ends a few seconds after its last program; waiting for it leaves
# nothing behind.
wineserver -w || true
exit "$status"
