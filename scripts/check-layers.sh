#!/usr/bin/env bash
# The core's folders include only the folders below them, so a signature
# says what it touches and no module sees the whole program state except
# the top two. Prints every include that goes the wrong way; exit 1 if any.
# Usage: scripts/check-layers.sh [SOURCE_ROOT]
set -euo pipefail
root=${1:-$(cd "$(dirname "$0")/.." && pwd)}
# folder: what it may include besides itself. `platform` means the Qt-free
# interfaces in src/platform/*.h (Prompts, PointerSettings, ProgramLauncher).
declare -A allowed=(
  [state]=""
  [settings]="state"
  [macro]="state settings platform"
  [device/hid]="state"
  [device]="state settings macro device/hid platform"
  [skin]="state settings platform"
  [program]="state settings macro device/hid device skin platform"
  [ui/model]="state settings macro device/hid device skin program platform"
)
status=0
for folder in "${!allowed[@]}"; do
  for file in "$root"/src/"$folder"/*.h "$root"/src/"$folder"/*.cpp; do
    [ -e "$file" ] || continue
    while IFS= read -r included; do
      dir=${included%/*}
      [ "$dir" = "$included" ] && continue # a system header or one beside it
      [ "$dir" = "$folder" ] && continue
      ok=0
      for a in ${allowed[$folder]}; do [ "$dir" = "$a" ] && ok=1; done
      # Of the platform layer, only its Qt-free interface headers.
      if [ "$dir" = platform ] && { [ "${included##*.}" != h ] || grep -q '^#include <Q' "$root/src/$included"; }; then ok=0; fi
      if [ "$ok" = 0 ]; then
        echo "${file#"$root"/}: includes $included ($folder may not include $dir)"
        status=1
      fi
    done < <(sed -n 's/^#include "\(.*\)".*/\1/p' "$file")
  done
done
# The core stays free of Qt.
if grep -rlE '^#include <Q' "$root"/src/{state,settings,macro,device,skin,program,ui/model} 2>/dev/null; then
  echo "the core includes Qt (files above)"
  status=1
fi
exit $status
