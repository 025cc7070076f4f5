#!/usr/bin/env bash
# One Wine session for the whole test run: its own Xvfb display, a fresh prefix in a temporary
# folder, and Wine's helper processes (wineserver, services, explorer, plugplay, winedevice)
# started here with their output discarded, so that no test's output pipe is held open by them.
#
#   wine_session.sh start STATE_DIR KEEPER_EXE   prepares the session and writes STATE_DIR/env
#   wine_session.sh stop STATE_DIR               stops this session's wineserver and Xvfb and
#                                                removes the prefix
#
# KEEPER_EXE is the test window program; it runs for the whole session without a window of its
# own, so that Wine's desktop process (explorer) is started once, here, and not again by each
# test (several seconds each time, and with the test's output pipe in its hands).
set -euo pipefail

action=${1:?start or stop}
state_dir=${2:?state folder}
env_file="$state_dir/env"

stop_session() {
  [[ -f "$env_file" ]] || return 0
  # shellcheck disable=SC1090
  source "$env_file"
  # Only this prefix's wineserver (and the Windows processes it serves) is told to stop.
  wineserver -k >/dev/null 2>&1 || true
  wineserver -w >/dev/null 2>&1 || true
  # The process id is only trusted while it is still our Xvfb (a stale session's may be reused).
  if [[ -n "${BRAKKEN_XVFB_PID:-}" ]] && tr '\0' ' ' <"/proc/$BRAKKEN_XVFB_PID/cmdline" 2>/dev/null |
      grep -q '^Xvfb -displayfd .* 1920x1080x24'; then
    kill "$BRAKKEN_XVFB_PID" 2>/dev/null || true
  fi
  if [[ -n "${BRAKKEN_WINE_TMP:-}" && -d "$BRAKKEN_WINE_TMP" ]]; then
    rm -rf "$BRAKKEN_WINE_TMP"
  fi
  rm -f "$env_file"
}

case "$action" in
  start)
    keeper_exe=${3:?the test window program}
    mkdir -p "$state_dir"
    stop_session  # a run that was cut short left its session behind

    for tool in wine wineserver Xvfb; do
      command -v "$tool" >/dev/null || { echo "wine_session: $tool is not installed (scripts/setup installs it)" >&2; exit 1; }
    done

    tmp=$(mktemp -d "${TMPDIR:-/tmp}/brakken-wine.XXXXXX")
    # A display of our own: synthetic input must never reach a developer's desktop, and another
    # Xvfb may be running beside this one. -displayfd picks a free number and tells it.
    exec {fd}<> <(:)
    Xvfb -displayfd "$fd" -screen 0 1920x1080x24 -nolisten tcp >/dev/null 2>&1 </dev/null &
    xvfb_pid=$!
    display_no=""
    read -r -t 30 -u "$fd" display_no || true
    exec {fd}>&-
    if [[ -z "$display_no" ]]; then
      kill "$xvfb_pid" 2>/dev/null || true
      rm -rf "$tmp"
      echo "wine_session: Xvfb did not start" >&2
      exit 1
    fi

    cat >"$env_file" <<ENV
export BRAKKEN_WINE_TMP='$tmp'
export BRAKKEN_XVFB_PID='$xvfb_pid'
export DISPLAY=':$display_no'
export WINEPREFIX='$tmp/prefix'
export WINEARCH=win64
export WINEDEBUG=-all
# Wine reads Unix file names and arguments in the locale's character set: Korean needs UTF-8.
export LC_ALL=C.UTF-8
# No Mono or Gecko install prompts, no crash debugger, no desktop menu entries.
export WINEDLLOVERRIDES='mscoree,mshtml=;winedbg.exe,winemenubuilder.exe=d'
ENV
    # shellcheck disable=SC1090
    source "$env_file"
    # The prefix is made once per run (the slow part); the wineserver stays up until stop.
    mkdir -p "$WINEPREFIX"
    wineserver -p >/dev/null 2>&1 </dev/null
    if ! wine wineboot --init >/dev/null 2>&1 </dev/null; then
      echo "wine_session: wineboot failed" >&2
      stop_session
      exit 1
    fi
    keeper_record="$tmp/keeper.txt"
    wine "$keeper_exe" "Z:$keeper_record" --no-game >/dev/null 2>&1 </dev/null &
    for _ in $(seq 600); do
      grep -q '^ready' "$keeper_record" 2>/dev/null && break
      sleep 0.1
    done
    if ! grep -q '^ready' "$keeper_record" 2>/dev/null; then
      echo "wine_session: the desktop keeper did not start" >&2
      stop_session
      exit 1
    fi
    echo "wine_session: prefix $WINEPREFIX on display $DISPLAY (Xvfb pid $xvfb_pid)"
    ;;
  stop)
    stop_session
    echo "wine_session: stopped"
    ;;
  *)
    echo "usage: wine_session.sh start STATE_DIR KEEPER_EXE | stop STATE_DIR" >&2
    exit 2
    ;;
esac
