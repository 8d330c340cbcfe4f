#!/usr/bin/env bash
# Start time, idle memory and press-to-report latency of the real vornel,
# each beside its floor, measured in the same run:
#  - start: vornel and an empty 820 x 580 Qt widget program, both started
#    inside the umockdev testbed that carries the mouse, alternately, RUNS
#    times each (after one warm-up start of each): time from exec until the
#    X server maps the window and until the window shows its first drawing,
#    and resident memory 3 s after that; both again on a screen scaled 2x
#    (QT_SCALE_FACTOR=2), where vornel draws from the 2x pictures;
#  - press to report: a mouse button bound to a consumer key, pressed
#    PRESSES times through the testbed, against a small C program that
#    answers each input report with one feature report through the same
#    testbed: time from writing the input report to the feature report's
#    arrival. Measured twice: free, and with the testbed and the program
#    pinned to one CPU. The program's answer takes one more thread wake
#    than the C program's; unpinned, that wake often lands on an idle CPU,
#    which in a virtual machine can take the host milliseconds to run again.
#    Pinned, the figure is the program's own path.
# Usage: bench/start_memory.sh [BUILD_DIR] [RUNS] [PRESSES]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../build}" && pwd)
runs=${2:-10} presses=${3:-200}
if [ -z "${DISPLAY:-}" ] || ! xdpyinfo >/dev/null 2>&1; then
  exec "$here/../tests/e2e/with_xvfb.sh" "-screen 0 1800x1300x24" "$0" "$build" "$runs" "$presses"
fi
bin=$build/bin
testbed=$bin/device_mouse_testbed
for f in "$bin/vornel" "$bin/bench_minimal_window" "$bin/bench_map_launch" \
         "$bin/bench_press_responder" "$testbed"; do
  [ -x "$f" ] || { echo "missing $f: build vornel, the tests and the benchmarks first" >&2; exit 1; }
done

work=$(mktemp -d)
cleanup() {
  if [ -s "$work/reports.pid" ]; then kill "$(cat "$work/reports.pid")" 2>/dev/null || true; fi
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
cp "$bin/vornel" "$work/"
# The Wayland module (not loaded on X11), where the build has one.
if [ -e "$bin/vornel-wayland.so" ]; then cp "$bin/vornel-wayland.so" "$work/"; fi
cp -r "$bin/skins" "$bin/menus" "$bin"/*.dat "$bin/config.ini" "$work/"

# in_testbed COMMAND...: runs COMMAND inside the testbed with a runtime
# folder of its own, so no start sees the one before it.
# With `pin` set (a CPU number), the testbed and the program run on that CPU only.
pin=""
in_testbed() {
  local runtime
  runtime=$(mktemp -d -p "$work")
  chmod 700 "$runtime"
  local prefix=()
  if [ -n "$pin" ]; then prefix=(taskset -c "$pin"); fi
  XDG_RUNTIME_DIR=$runtime "${prefix[@]}" umockdev-wrapper "$testbed" "$work/reports" "$@"
}

# --- Start time and memory --------------------------------------------------
: > "$work/start.minimal"
: > "$work/start.vornel"
: > "$work/start.minimal2x"
: > "$work/start.vornel2x"
for i in $(seq 0 "$runs"); do
  for who in minimal vornel minimal2x vornel2x; do
    case $who in minimal*) program=$bin/bench_minimal_window ;; *) program=$work/vornel ;; esac
    case $who in *2x) export QT_SCALE_FACTOR=2 ;; *) unset QT_SCALE_FACTOR ;; esac
    line=$(in_testbed -- "$bin/bench_map_launch" -- "$program")
    [ "$line" != fail ] || { echo "$who: no window" >&2; exit 1; }
    # Start 0 of each only warms the caches.
    [ "$i" -eq 0 ] || echo "$line" >> "$work/start.$who"
  done
done
unset QT_SCALE_FACTOR

# --- Press to report ----------------------------------------------------------
# Slot 3 (device button 5) bound to consumer key 24 (volume up).
sed -e 's/^K3=.*/K3=24/' "$bin/config.ini" > "$work/config.ini"
mkfifo "$work/control"

# press_run NAME COMMAND...: the command in the testbed with the control
# FIFO; after it is ready, PRESSES presses and releases of device button 5.
press_run() {
  local name=$1 ready=$2
  shift 2
  rm -f "$work/reports" "$work/reports.pid" "$work/reports.times" "$work/reports.inputs"
  in_testbed --control "$work/control" -- "$@" &
  local tb=$!
  for _ in $(seq 1 300); do
    [ -f "$work/reports" ] && [ "$(wc -l < "$work/reports")" -ge "$ready" ] && [ -s "$work/reports.pid" ] && break
    sleep 0.05
  done
  sleep 0.5
  for _ in $(seq 1 "$presses"); do
    echo "press 5" > "$work/control"
    sleep 0.02
    echo "release 5" > "$work/control"
    sleep 0.02
  done
  sleep 0.2
  kill -TERM "$(cat "$work/reports.pid")"
  wait "$tb" || true
  cp "$work/reports.times" "$work/$name.times"
  cp "$work/reports.inputs" "$work/$name.inputs"
}
press_run responder 0 "$bin/bench_press_responder" /dev/hidraw1
press_run vornel 13 "$work/vornel"
pin=0
press_run responder.pinned 0 "$bin/bench_press_responder" /dev/hidraw1
press_run vornel.pinned 13 "$work/vornel"
pin=""

python3 - "$work" "$runs" "$presses" <<'EOF'
import statistics, sys
work, runs, presses = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])

def p90(values):
    s = sorted(values)
    return s[max(0, -(-9 * len(s) // 10) - 1)]  # nearest rank

def starts(who):
    rows = [l.split() for l in open(f"{work}/start.{who}") if l.strip()]
    return ([float(r[0]) for r in rows], [float(r[1]) for r in rows],
            [int(r[2]) / 1024 for r in rows])

def latencies(name):
    feats = [int(l) for l in open(f"{work}/{name}.times") if l.strip()]
    out = []
    for line in open(f"{work}/{name}.inputs"):
        action, _, t = line.split()
        if action != "press":
            continue
        t = int(t)
        after = [f for f in feats if f >= t]
        if after and after[0] - t < 20000:  # the answer before the release
            out.append((after[0] - t) / 1000)
    return out

def row(label, floor, program, unit="ms", digits=0):
    ratio = program / floor
    print(f"| {label} | {floor:.{digits}f} {unit} | {program:.{digits}f} {unit} | {ratio:.2f}x |")

for scaled in ("", "2x"):
  mt, md, mm = starts("minimal" + scaled)
  vt, vd, vm = starts("vornel" + scaled)
  if mt and vt:
    print(f"Start inside the testbed{', screen scaled 2x' if scaled else ''}, {runs} starts each, alternately")
    print("| | minimal Qt window | vornel | ratio |")
    print("|---|---|---|---|")
    row("exec to window mapped, median", statistics.median(mt), statistics.median(vt))
    row("exec to window mapped, p90", p90(mt), p90(vt))
    row("exec to first drawing, median", statistics.median(md), statistics.median(vd))
    row("exec to first drawing, p90", p90(md), p90(vd))
    print(f"| resident memory 3 s later, median | {statistics.median(mm):.1f} MB | "
          f"{statistics.median(vm):.1f} MB | +{statistics.median(vm) - statistics.median(mm):.1f} MB |")
    print()
for suffix, how in (("", ""), (".pinned", ", testbed and program on one CPU")):
    rl, vl = latencies("responder" + suffix), latencies("vornel" + suffix)
    print(f"Press to report inside the testbed{how}, {presses} presses each "
          f"(answered: responder {len(rl)}, vornel {len(vl)})")
    print("| | C responder | vornel | ratio |")
    print("|---|---|---|---|")
    if rl and vl:
        row("median", statistics.median(rl), statistics.median(vl), digits=2)
        row("p90", p90(rl), p90(vl), digits=2)
    print()
EOF
