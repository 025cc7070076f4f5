#!/usr/bin/env bash
# The Windows build answers as the Linux build does:
#  - brakken-inspect.exe frame prints the JSON that the Linux brakken-inspect prints for the same
#    pictures (every simulated screen, with on-screen noise, in a folder with a Korean name) and the
#    same template pack: every key, text, flag and count the same, fractions the same but for the
#    last bits that the two C libraries' mathematical functions round differently (same_json.py);
#  - brakken-sim.exe, which made the Windows build's template pack, drew the same pictures as the
#    Linux brakken-sim.
#
#   inspect_matches_linux.sh STATE_DIR LINUX_BIN_DIR WINDOWS_BIN_DIR
# Status 77 (skipped) when there is no Linux build to compare with.
set -euo pipefail
state_dir=${1:?state folder}
linux_bin=${2:?Linux program folder}
windows_bin=${3:?Windows program folder}
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck disable=SC1091
source "$state_dir/env"

for tool in brakken-inspect brakken-sim; do
  if [[ ! -x "$linux_bin/$tool" ]]; then
    echo "SKIPPED: no Linux build in $linux_bin to compare with (cmake --preset default && cmake --build --preset default)"
    exit 77
  fi
done

work=$(mktemp -d "$BRAKKEN_WINE_TMP/inspect.XXXXXX")
trap 'rm -rf "$work"' EXIT
pictures="$work/화면 모음"
mkdir -p "$pictures"

screens=(title character_select stage_select start_arcana running levelup treasure inrun_arcana pause revive
         gameover results stage_cleared)
seed=1
for screen in "${screens[@]}"; do
  "$linux_bin/brakken-sim" render "$screen" "$pictures/화면_$screen.png" "$seed" noise
  seed=$((seed + 1))
done

# Both read the Linux build's template pack and recipe database.
export BRAKKEN_DATA_DIR=$linux_bin
differ=0
identical=0
for screen in "${screens[@]}"; do
  picture="$pictures/화면_$screen.png"
  "$linux_bin/brakken-inspect" frame "$picture" >"$work/linux.json"
  # Windows writes its lines with CR LF: the same text once those are taken out.
  wine "$windows_bin/brakken-inspect.exe" frame "Z:$picture" </dev/null 2>"$work/windows.err" | tr -d '\r' >"$work/windows.json"
  if [[ -s "$work/windows.err" ]]; then
    echo "FAILED: brakken-inspect.exe wrote to standard error for $screen:" >&2
    cat "$work/windows.err" >&2
    differ=$((differ + 1))
  elif cmp -s "$work/linux.json" "$work/windows.json"; then
    identical=$((identical + 1))
  elif verdict=$("$here/same_json.py" "$work/linux.json" "$work/windows.json"); then
    echo "$screen: $verdict"
  else
    echo "FAILED: the JSON for $screen differs between Linux and Windows:" >&2
    echo "$verdict" >&2
    differ=$((differ + 1))
  fi
done
echo "brakken-inspect frame: ${#screens[@]} pictures; $identical byte for byte the same on Windows and Linux," \
  "$((${#screens[@]} - identical - differ)) the same but for last bits of fractions, $differ different"

# The template pack that brakken-sim.exe exported at build time, file by file.
packs_differ=0
total=0
while IFS= read -r -d '' file; do
  total=$((total + 1))
  rel=${file#"$linux_bin/templates/"}
  if ! cmp -s "$file" "$windows_bin/templates/$rel"; then
    [[ $packs_differ -lt 10 ]] && echo "FAILED: templates/$rel differs between the Linux and the Windows simulator" >&2
    packs_differ=$((packs_differ + 1))
  fi
done < <(find "$linux_bin/templates" -type f -name '*.png' -print0)
windows_total=$(find "$windows_bin/templates" -type f -name '*.png' | wc -l)
if [[ $windows_total -ne $total ]]; then
  echo "FAILED: the Windows template pack has $windows_total pictures, the Linux one $total" >&2
  packs_differ=$((packs_differ + 1))
fi
echo "template pack: $total pictures, $((total - packs_differ)) the same from brakken-sim.exe"

[[ $differ -eq 0 && $packs_differ -eq 0 ]]
