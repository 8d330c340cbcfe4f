#!/usr/bin/env bash
# The desktop entry and the manual page as the package installs them: the
# entry validates and offers one action per profile, in both languages, each
# running an option the program takes; the manual page formats without a
# warning and names every option the program's --help names.
# Usage: packaging_files.sh SOURCE_DIR VORNEL
set -euo pipefail
src=$1 vornel=$2
entry=$src/packaging/vornel.desktop
fail() { echo "FAIL: $*"; exit 1; }

desktop-file-validate "$entry"
actions=$(sed -n 's/^Actions=//p' "$entry")
[ "$actions" = "profile1;profile2;profile3;profile4;profile5;" ] || fail "Actions=$actions"
for n in 1 2 3 4 5; do
  group=$(sed -n "/^\[Desktop Action profile$n\]/,/^\[/p" "$entry")
  grep -qx "Exec=vornel --profile $n" <<<"$group" || fail "action $n runs something else"
  grep -q "^Name=.*$n" <<<"$group" || fail "action $n has no English name"
  grep -q "^Name\[zh_CN\]=.*$n" <<<"$group" || fail "action $n has no Chinese name"
  # The option is one the program takes: only a wrong option ends with 2.
  rc=0
  env -u DISPLAY "$vornel" --profile "$n" --help >/dev/null 2>&1 || rc=$?
  [ "$rc" -eq 2 ] || fail "the parser took two options"
done

warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$src/packaging/vornel.1" 2>&1 >/dev/null)
[ -z "$warnings" ] || fail "vornel.1: $warnings"
page=$(LC_ALL=C.UTF-8 MANWIDTH=200 man -E UTF-8 -l "$src/packaging/vornel.1" 2>/dev/null | col -b)
for option in $(env -u DISPLAY "$vornel" --help | grep -oE -- '--[a-z]+' | sort -u); do
  grep -qF -- "$option" <<<"$page" || fail "vornel.1 does not document $option"
done
echo "desktop entry valid with five profile actions; vornel(1) formats cleanly and names every option"
