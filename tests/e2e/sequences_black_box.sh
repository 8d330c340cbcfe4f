#!/usr/bin/env bash
# Random command sequences on the real vornel, under Xvfb inside a umockdev
# testbed that carries the mouse, driven through real X events (xdotool)
# and answered as a user would; after every step what can be seen from
# outside must hold: the program runs and answers, the mouse keeps a left
# click unless the warning was confirmed in that step, a macro library
# changes only in a step that writes it (Set, Reset, a question answered
# Save) and only the library of the language shown, the settings file reads
# back within its ranges. Each sequence ends by SIGTERM, an unplug or
# --quit: the exit notice is the last report, the keyboard is free and the
# pointer speed is back.
# Usage: sequences_black_box.sh RUN_DIR TESTBED_HELPER KEYBOARD_PROBE POINTER_ACCEL SHOT_DIR
# SEQUENCE_SEED fixes the seed (every run prints it); SEQUENCE_COUNT and
# SEQUENCE_STEPS set how many sequences of how many steps.
set -euo pipefail
run_dir=$1 helper=$2 probe=$3 accel=$4 shots=$5
. "$(dirname "$0")/ui_lib.sh"
# Without -noreset the server resets its pointer settings to its defaults
# whenever its last client leaves, as after each sequence's end.
if [ -z "${DISPLAY:-}" ] || ! xdpyinfo >/dev/null 2>&1; then
  exec "$(dirname "$0")/with_xvfb.sh" "-screen 0 1600x900x24" "$0" "$@"
fi
mkdir -p "$shots"

seed=${SEQUENCE_SEED:-$(( $(od -An -N2 -tu2 /dev/urandom) ))}
count=${SEQUENCE_COUNT:-3}
length=${SEQUENCE_STEPS:-60}
echo "black-box sequences: seed $seed, $count sequences of $length steps"
RANDOM=$seed

trap ui_cleanup_vornel EXIT
sequence=0
steps=""
fail() {
  echo "seed $seed, sequence $sequence; the steps so far:"
  printf '%s' "$steps"
  ui_testbed_fail "sequences-failed" "$@"
}

exit_notice="07 20 00 00 00 00 00 00"
pick() { echo $((RANDOM % $1)); }
sum() { md5sum < "$1" 2>/dev/null | cut -c1-32 || echo none; }
language() { sed -n 's/^VER_SEL=\([0-9]*\).*/\1/p' "$work/config.ini" | head -n 1; }
pid_of_vornel() { cat "$work/reports.pid"; }
alive() { kill -0 "$(pid_of_vornel)" 2>/dev/null; }

# The device function each button holds after the reports so far, and
# whether one of them is the left click (function 1).
left_click_held() {
  awk '$2 == "10" { f[$3] = $4 } END { for (b in f) if (f[b] == "01") ok = 1; exit ok ? 0 : 1 }' "$reports"
}

# The settings file reads back within its ranges; both libraries are whole.
files_sound() {
  python3 - "$work" <<'EOF'
import sys
work = sys.argv[1]
def sections(path):
    out, section = {}, None
    for line in open(path, encoding="utf-8-sig"):
        line = line.strip()
        if line.startswith("["):
            section = line[1:line.index("]")]
            out.setdefault(section, {})
        elif section is not None and "=" in line:
            k, v = line.split("=", 1)
            out[section].setdefault(k.strip(), v.strip())
    return out
ranges = {"DPI_LEVEL": (0, 3), "WHEEL_STATUS": (0, 1), "MACRO_MODE2": (0, 1), "LED_STATUS": (0, 3),
          "DPI_SPEED": (0, 9), "WHEEL_SPEED": (0, 9), "USB_SPEED": (0, 3), "FIRE_TIME": (0, 300)}
for j in range(4):
    ranges["DPI_SET%d" % j] = (0, 11)
    ranges["DPI_SET_EN%d" % j] = (0, 1)
config = sections(work + "/config.ini")
if not 1 <= int(config["Init"]["CurConfig"]) <= 5 or config["Init"]["VER_SEL"] not in ("0", "1"):
    sys.exit("Init out of range: %s" % config["Init"])
for n in range(1, 7):
    p = config.get("Config%d" % n)
    if p is None:
        sys.exit("Config%d missing" % n)
    for i in range(6):
        k = int(p["K%d" % i])
        if not (0 <= k <= 6 or 11 <= k <= 17 or 21 <= k <= 52):
            sys.exit("Config%d K%d=%d" % (n, i, k))
    for key, (lo, hi) in ranges.items():
        if not lo <= int(p[key]) <= hi:
            sys.exit("Config%d %s=%s" % (n, key, p[key]))
for name in ("Macro_EN.dat", "Macro_CN.dat"):
    m = {k.upper(): v for k, v in sections(work + "/" + name).get("Macros", {}).items()}
    n = int(m.get("MACRONUM", "-1"))
    if not 0 <= n <= 12 or any(len(m.get(str(i), "")) != 3192 for i in range(n)):
        sys.exit(name + " is not whole")
EOF
}

# Answers whatever modal window is open: the left-button warning, a
# question or a message, with Return (go on, or the first answer: Save)
# or Escape (cancel). Sets proceeded and saved when Return answered one.
answer_modals() {
  local w name key
  for _ in 1 2 3 4; do
    w=$(xdotool search --onlyvisible --name '^(WarningDlg|vornel)$' 2>/dev/null | grep -vx "$wid" | head -n 1 || true)
    [ -n "$w" ] || return 0
    name=$(xdotool getwindowname "$w" 2>/dev/null || true)
    key=Escape
    [ "$(pick 2)" = 0 ] && key=Return
    xdotool windowfocus --sync "$w" 2>/dev/null || true
    sleep 0.2
    xdotool key "$key"
    steps+="    answered $name with $key"$'\n'
    if [ "$key" = Return ]; then
      if [ "$name" = WarningDlg ]; then proceeded=1; else saved=1; fi
    fi
    sleep 0.4
  done
}

# The places of every entry of the three pages in the language shown, read
# once per language: main[KEY], advanced[KEY], colour[KEY] hold "x y w h".
declare -A main advanced colour
use_language() {
  local dir=INI_EN suffix=_en kind key x y w h
  [ "$1" = 0 ] && dir=INI_CN suffix=""
  [ "$1" = "${shown_language:-}" ] && return 0
  shown_language=$1
  ui_use_layout "$1"
  main=() advanced=() colour=()
  while read -r kind key x y w h; do
    case $kind in
      main) main[$key]="$x $y $w $h" ;;
      advanced) advanced[$key]="$x $y $w $h" ;;
      colour) colour[$key]="$x $y $w $h" ;;
    esac
  done < <(python3 - "$work/skins/$dir" "$suffix" <<'EOF2'
import sys
folder, suffix = sys.argv[1], sys.argv[2]
for kind, name in (("main", "skin_main"), ("advanced", "skin_advance"), ("colour", "skin_color")):
    section = None
    for line in open("%s/%s%s.ini" % (folder, name, suffix), encoding="utf-8-sig"):
        line = line.strip()
        if line.startswith("["):
            section = line[1:line.index("]")].upper()
        elif section == "BUTTONPOS" and "=" in line:
            key, value = line.split("=", 1)
            f = value.split(",")
            if len(f) >= 5 and key.strip().isdigit():
                print(kind, key.strip(), int(f[1]), int(f[2]), int(f[3]), int(f[4]))
EOF2
  )
}
# click PAGE KEY: a left click in the middle of that entry.
click() {
  local -n places=$1
  local x y w h
  read -r x y w h <<< "${places[$2]}"
  ui_origin
  xdotool mousemove $((wx + x + w / 2)) $((wy + y + h / 2))
  sleep 0.15
  xdotool click 1
  sleep 0.15
}

# One step drawn from the weighted list; sets `what` and `writes` (the step
# may write the library of the language shown).
step() {
  local r
  writes=0
  r=$(pick 100)
  if [ "$r" -lt 12 ]; then what="profile tab $(( $(pick 5) + 1 ))"; click main $((3 + ${what##* }))
  elif [ "$r" -lt 22 ]; then what="apply"; click main 3
  elif [ "$r" -lt 28 ]; then what="save"; click main 0
  elif [ "$r" -lt 33 ]; then what="discard"; click main 2
  elif [ "$r" -lt 35 ]; then what="reset"; writes=1; click main 16
  elif [ "$r" -lt 40 ]; then what="language $(pick 2)"; click main $((17 + ${what##* }))
  elif [ "$r" -lt 52 ]; then what="page $(pick 3)"; page=${what##* }; click main $((9 + page))
  elif [ "$r" -lt 58 ]; then what="mouse button $(( $(pick 6) + 1 ))"; ui_press "${what##* }"; sleep 0.3
  elif [ "$page" = 0 ] && [ "$r" -lt 72 ]; then
    local slot rowpick
    slot=$(pick 6) rowpick=$(( $(pick 6) + 1 ))
    what="function list slot $slot row $rowpick"
    click main $((25 + slot))
    answer_modals
    local list
    list=$(xdotool search --onlyvisible --name '^MainMenuDlg$' 2>/dev/null | head -n 1 || true)
    if [ -n "$list" ]; then
      eval "$(xdotool getwindowgeometry --shell "$list")"
      lx=$X ly=$Y
      ui_click_row "$rowpick"
    fi
  elif [ "$page" = 0 ]; then what="main page entry $(( $(pick 73) + 41 ))"; click main "${what##* }"
  elif [ "$page" = 1 ]; then
    r=$(pick 6)
    case $r in
      0) what="repeat"; click advanced 6 ;;
      1) what="set"; writes=1; click advanced 5 ;;
      2) what="hold mode"; click advanced 7 ;;
      3) what="record, typing, stop"; click advanced 4; answer_modals
         xdotool key --delay 40 a b 2>/dev/null || true; click advanced 4 ;;
      4) what="pointer or wheel speed $(( $(pick 20) + 8 ))"; click advanced "${what##* }" ;;
      *) what="new"; click advanced 2 ;;
    esac
  else what="colour entry $(pick 4)"; click colour "${what##* }"
  fi
}

prepare_sequence() {
  ui_prepare_vornel "$run_dir" 1
  shown_language=""
  use_language 1
  ui_measure_lists
  "$accel" 10 10 >/dev/null
  ui_launch_vornel "$helper"
  page=0
  steps=""
}

for sequence in $(seq 1 "$count"); do
  prepare_sequence
  for n in $(seq 1 "$length"); do
    before_language=$(language)
    before_en=$(sum "$work/Macro_EN.dat") before_cn=$(sum "$work/Macro_CN.dat")
    before_reports=$(ui_testbed_report_count)
    proceeded=0 saved=0
    step
    steps+="$n: $what"$'\n'
    answer_modals
    alive || fail "the program ended at step $n ($what)"
    # The window follows the language the file now holds.
    use_language "$(language)"
    [ "$(language)" = "$before_language" ] || page=0
    if [ "$(ui_testbed_report_count)" != "$before_reports" ] && [ "$proceeded" = 0 ]; then
      left_click_held || fail "the mouse holds no left click after step $n ($what), no warning confirmed"
    fi
    for lib in EN CN; do
      if [ "$lib" = EN ]; then was=$before_en own=1; else was=$before_cn own=0; fi
      [ "$(sum "$work/Macro_$lib.dat")" = "$was" ] && continue
      [ "$writes" = 1 ] || [ "$saved" = 1 ] || fail "Macro_$lib.dat changed in step $n ($what), which writes no library"
      [ "$own" = "$before_language" ] || fail "Macro_$lib.dat changed in step $n ($what) on the other language's page"
    done
    if [ $((n % 5)) = 0 ]; then
      msg=$(files_sound 2>&1) || fail "after step $n ($what): $msg"
    fi
    if [ $((n % 20)) = 0 ]; then
      rc=0
      XDG_RUNTIME_DIR=$runtime timeout 20 "$work/vornel" --show >/dev/null 2>&1 || rc=$?
      [ "$rc" = 0 ] || fail "the program did not answer --show after step $n (status $rc)"
      sleep 0.3
    fi
  done

  # The end, by one of the three ways; a question (--quit) is answered.
  end=$(pick 3)
  case $end in
    0) ending=SIGTERM; steps+="end: SIGTERM"$'\n'; kill -TERM "$(pid_of_vornel)" ;;
    1) ending=unplug; steps+="end: unplug"$'\n'; echo "remove mouse" > "$work/control" ;;
    *) ending=--quit; steps+="end: --quit"$'\n'
       (XDG_RUNTIME_DIR=$runtime timeout 30 "$work/vornel" --quit >/dev/null 2>&1 || true) &
       quitter=$!
       for _ in 1 2 3 4 5 6 7 8 9 10; do
         sleep 0.5
         alive || break
         answer_modals
       done
       wait "$quitter" || true
       # Cancelled: the program stays, and SIGTERM ends it.
       alive && { ending="--quit cancelled, then SIGTERM"; steps+="end: kept, then SIGTERM"$'\n'; kill -TERM "$(pid_of_vornel)"; } ;;
  esac
  rc=0
  timeout 20 tail --pid="$(pid_of_vornel)" -f /dev/null || true
  wait "$tb" || rc=$?
  tb=""
  [ "$rc" = 0 ] || fail "exit status $rc after the end"
  [ "$(tail -n 1 "$reports")" = "$exit_notice" ] || fail "the last report is $(tail -n 1 "$reports"), not the exit notice"
  "$probe" grab >/dev/null || fail "the keyboard is still held after the end"
  [ "$("$accel")" = "10/10" ] || fail "pointer acceleration $("$accel") after the end"
  msg=$(files_sound 2>&1) || fail "after the end: $msg"
  echo "sequence $sequence: $length steps, then $ending"
  rm -rf "$work" "$runtime"
done
echo "black-box sequences: $count of $length steps, seed $seed, no invariant broken"
