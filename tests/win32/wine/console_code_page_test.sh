#!/usr/bin/env bash
# A console program's set-up switches its console to UTF-8, so Korean log lines are readable.
# The helper runs on a pseudo-terminal, where Wine gives it a real console.
#
#   console_code_page_test.sh STATE_DIR BIN_DIR
set -euo pipefail
state_dir=${1:?state folder}
bin_dir=${2:?program folder}
# shellcheck disable=SC1091
source "$state_dir/env"

# Wine's console draws on the terminal with escape sequences; they are taken out before looking.
output=$(script -qec "wine '$bin_dir/brakken_input_probe.exe' code-page" /dev/null </dev/null 2>&1 |
  sed 's/\x1b\[[?0-9;]*[a-zA-Z]//g' | tr -d '\r')
if ! grep -q 'code_page=65001' <<<"$output"; then
  echo "FAILED: the console's code page is not UTF-8 (65001):" >&2
  echo "$output" >&2
  exit 1
fi
echo "console output code page: UTF-8"
