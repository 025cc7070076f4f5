#!/usr/bin/env bash
# Runs a Windows program in the test run's Wine session (see wine_session.sh).
set -euo pipefail
state_dir=${1:?state folder}
shift
if [[ ! -f "$state_dir/env" ]]; then
  echo "wine_run: no Wine session in $state_dir (the wine_start test sets it up)" >&2
  exit 1
fi
# shellcheck disable=SC1091
source "$state_dir/env"
exec wine "$@" </dev/null
