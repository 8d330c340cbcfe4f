#!/usr/bin/env bash
# The real vornel laid out as installed (<prefix>/bin, <prefix>/share/vornel),
# run as this user (root in CI, who may write the installed files) in the
# umockdev testbed, with a configuration folder in various states:
#   fresh     no folder yet: it is made 0700 and seeded, the apply writes the
#             user's config.ini, the installed files keep every byte
#   repair    Macro_CN.dat left empty by a seeding cut short is repaired;
#             config.ini is a link to a dotfiles folder: the apply writes the
#             file there and the link stays a link
#   file      the folder's name is taken by a file: the program runs from the
#             installed files, sends a profile with a left click, writes
#             nothing, and says once, in a message box, why nothing is saved
# Usage: device_user_folder.sh SCENARIO RUN_DIR TESTBED_HELPER SHOT_DIR
set -euo pipefail
scenario=$1 run_dir=$2 helper=$3 shots=$4
. "$(dirname "$0")/device_lib.sh"
device_need_display "" "$@"
fail() {
  echo "FAIL ($scenario): $*"
  import -window root "$shots/user-folder-$scenario-failed.png" 2>/dev/null || true
  [ -f "$work/reports" ] && { echo "reports:"; cat "$work/reports"; }
  [ -s "$work/stderr" ] && { echo "program output:"; cat "$work/stderr"; }
  exit 1
}

device_prepare "$run_dir"
prefix=$work/prefix
share=$prefix/share/vornel
mkdir -p "$prefix/bin" "$share"
mv "$work/vornel" "$prefix/bin/"
mv "$work/skins" "$work/menus" "$work"/*.dat "$share/"
device_start_config "$run_dir" "$share/config.ini"
installed_sums() { (cd "$share" && find . -type f -print0 | sort -z | xargs -0 md5sum; ls -la --time-style=+ .); }
before=$(installed_sums)
xdg=$work/xdg
conf=$xdg/vornel
mkdir -p "$xdg"

case $scenario in
fresh) ;;
repair)
  mkdir -p "$conf" "$work/dotfiles"
  cp "$share/Macro_EN.dat" "$conf/"
  : > "$conf/Macro_CN.dat"
  cp "$share/config.ini" "$work/dotfiles/vornel.ini"
  ln -s ../../dotfiles/vornel.ini "$conf/config.ini"
  ;;
file) echo "not a folder" > "$conf" ;;
*) echo "unknown scenario $scenario"; exit 2 ;;
esac

QT_LOGGING_RULES="vornel.*=true" XDG_RUNTIME_DIR=$runtime XDG_CONFIG_HOME=$xdg \
  umockdev-wrapper "$helper" "$work/reports" -- "$prefix/bin/vornel" 2>"$work/stderr" &
tb=$!
for _ in $(seq 1 200); do
  [ -f "$work/reports" ] && [ "$(wc -l < "$work/reports")" -ge 13 ] && break
  sleep 0.1
done
sleep 1
[ "$(cat "$work/reports")" = "$device_start_reports" ] || fail "the mouse did not get the installed profile"

# The message box is captioned with the program's name, "vornel", the main
# window "Vornel" (xdotool's search ignores case; the names are compared here).
message_box() {
  local id
  for id in $(xdotool search --onlyvisible --name '^vornel$' 2>/dev/null || true); do
    [ "$(xdotool getwindowname "$id" 2>/dev/null)" = vornel ] && { echo "$id"; return 0; }
  done
  return 0
}
if [ "$scenario" = file ]; then
  box=""
  for _ in $(seq 1 50); do box=$(message_box); [ -n "$box" ] && break; sleep 0.1; done
  [ -n "$box" ] || fail "no message says that nothing will be saved"
  mkdir -p "$shots"
  import -window root "$shots/user-folder-nothing-saved.png"
  xdotool windowfocus --sync "$box" 2>/dev/null || true
  xdotool key --clearmodifiers Return
  for _ in $(seq 1 30); do [ -z "$(message_box)" ] && break; sleep 0.1; done
  [ -z "$(message_box)" ] || fail "the message box stayed"
else
  sleep 0.5
  [ -z "$(message_box)" ] || fail "a message box appeared"
fi

kill -TERM "$(cat "$work/reports.pid")"
set +e
wait "$tb"
rc=$?
set -e
tb=""
[ "$rc" -eq 0 ] || fail "exit status $rc after SIGTERM"
[ "$(tail -n 1 "$work/reports")" = "$device_exit_notice" ] || fail "no exit notice"
[ "$(installed_sums)" = "$before" ] || fail "the installed files changed"

said=$(grep -c "nothing will be saved" "$work/stderr" || true)
case $scenario in
fresh)
  [ "$(stat -c %a "$conf")" = 700 ] || fail "the folder is not private: $(stat -c %a "$conf")"
  for f in Macro_EN.dat Macro_CN.dat; do cmp -s "$conf/$f" "$share/$f" || fail "$f was not seeded"; done
  grep -q '^\[Config6\]' "$conf/config.ini" || fail "the apply did not write the user's config.ini"
  [ -z "$(find "$conf" -name '.*')" ] || fail "temporary files left: $(ls -A "$conf")"
  [ "$said" -eq 0 ] || fail "told that nothing would be saved"
  echo "ok: seeded a private folder, applied, the installed files unchanged"
  ;;
repair)
  cmp -s "$conf/Macro_CN.dat" "$share/Macro_CN.dat" || fail "the empty Macro_CN.dat was not repaired"
  [ -L "$conf/config.ini" ] || fail "config.ini is no longer a link"
  grep -q '^\[Config6\]' "$work/dotfiles/vornel.ini" || fail "the apply did not write through the link"
  [ -z "$(find "$conf" "$work/dotfiles" -name '.*tmp*')" ] || fail "temporary files left"
  [ "$said" -eq 0 ] || fail "told that nothing would be saved"
  echo "ok: the empty library repaired, the apply wrote through the link, the link stays"
  ;;
file)
  [ "$(cat "$conf")" = "not a folder" ] || fail "the file in the folder's place changed"
  [ "$said" -eq 1 ] || fail "the reason was said $said times"
  grep -q "is not a folder" "$work/stderr" || fail "the reason is not named"
  echo "ok: read-only from the installed files, profile with a left click sent, told once"
  ;;
esac
