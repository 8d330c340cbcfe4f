#!/usr/bin/env bash
# The real vornel as a screen reader sees it: under Xvfb, inside a umockdev
# testbed that carries the mouse, with a private session bus and
# accessibility bus. pyatspi walks the tree and checks the roles and names
# of the controls on each page in English and in Chinese, then chooses a
# media key for the right button through the lists' accessible actions and
# applies; the mouse must receive the profile. Last, it listens as a screen
# reader does while the focus, a state, the language and the page change.
# Usage: ui_accessibility.sh RUN_DIR TESTBED_HELPER SHOT_DIR
set -euo pipefail
run_dir=$1 helper=$2 shots=$3
. "$(dirname "$0")/ui_lib.sh"
ui_need_display "$@"
mkdir -p "$shots"

bus_pid=""
cleanup() {
  ui_cleanup_vornel
  if [ -n "${launcher:-}" ]; then kill "$launcher" 2>/dev/null || true; fi
  if [ -n "$bus_pid" ]; then kill "$bus_pid" 2>/dev/null || true; fi
  rm -rf "${a11y_dir:-}"
}
trap cleanup EXIT
fail() { ui_testbed_fail "accessibility-failed" "$@"; }

# A session bus of our own, and the accessibility bus on it.
a11y_dir=$(mktemp -d)
read -r DBUS_SESSION_BUS_ADDRESS bus_pid < <(dbus-daemon --session --fork --print-address=1 --print-pid=1 | paste -sd' ')
export DBUS_SESSION_BUS_ADDRESS
/usr/libexec/at-spi-bus-launcher --launch-immediately >"$a11y_dir/launcher.log" 2>&1 &
launcher=$!
for _ in $(seq 1 100); do
  dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress >/dev/null 2>&1 && break
  sleep 0.1
done
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1

ui_start_vornel "$run_dir" "$helper" 1

walker="$a11y_dir/walk.py"
cat >"$walker" <<'EOF'
import sys, time
import pyatspi

def app():
    for _ in range(100):
        for a in pyatspi.Registry.getDesktop(0):
            if a is not None and a.name == "vornel":
                return a
        time.sleep(0.1)
    sys.exit("vornel is not on the accessibility bus")

def window(name, role=None, present=True):
    for _ in range(100):
        found = [w for w in app() if w is not None and w.name == name and
                 (role is None or w.getRoleName() == role) and
                 w.getState().contains(pyatspi.STATE_SHOWING)]
        if bool(found) == present:
            return found[0] if found else None
        time.sleep(0.1)
    sys.exit("window %r %s" % (name, "missing" if present else "still there"))

def children(obj):
    return [c for c in obj if c is not None]

def child(obj, name):
    for _ in range(50):
        for c in children(obj):
            if c.name == name:
                return c
        time.sleep(0.1)
    sys.exit("no control %r in %r; there are %r" % (name, obj.name, [c.name for c in children(obj)]))

def act(obj):
    a = obj.queryAction()
    names = [a.getName(i) for i in range(a.nActions)]
    for i, n in enumerate(names):
        if n.lower() in ("press", "toggle", "click"):
            a.doAction(i)
            time.sleep(0.4)
            return
    sys.exit("no press action on %r: %r" % (obj.name, names))

def tree(main):
    return [(c.getRoleName(), c.name) for c in children(main)]

PAGES = {
    # (page tab, names and roles that must be there)
    "en": [("Buttons & DPI", [("push button", "Apply"), ("page tab", "Profile 1"),
                              ("page tab", "Buttons & DPI"), ("radio button", "English"),
                              ("push button", "Minimise"), ("push button", "Web site"),
                              ("push button", "Right button: Right click"),
                              ("check box", "Stage 2 in use"), ("radio button", "Stage 2"),
                              ("radio button", "Stage 2, 1600 DPI"), ("radio button", "Reversed")]),
           ("Macros & Speed", [("push button", "Record"), ("check box", "Repeat"),
                               ("radio button", "Pointer speed 5"), ("slider", "Rapid-fire interval"),
                               ("list", "Macros"), ("text", "Macro name")]),
           ("Lighting", [("radio button", "Breathing"), ("radio button", "Off"),
                         ("label", "Current DPI: 1200")])],
    "cn": [("按键与 DPI", [("push button", "应用"), ("page tab", "配置 1"),
                           ("push button", "最小化"), ("push button", "右键：右键单击"),
                           ("radio button", "档位 2，1600 DPI"), ("check box", "启用档位 2")]),
           ("宏与速度", [("push button", "录制"), ("slider", "连发间隔"), ("list", "宏列表")]),
           ("灯光", [("radio button", "呼吸")])],
}

def check_pages(lang, out):
    main = window("Vornel")
    for tab, wanted in PAGES[lang]:
        act(child(main, tab))
        time.sleep(0.3)
        seen = tree(main)
        out.write("== %s: %s\n" % (lang, tab))
        out.writelines("%s\t%s\n" % s for s in seen)
        for role, name in wanted:
            if (role, name) not in seen:
                sys.exit("%s page %r: no %s %r in %r" % (lang, tab, role, name, seen))
        for role, name in seen:
            if not name:
                sys.exit("%s page %r: a %s without a name" % (lang, tab, role))
        if not child(main, tab).getState().contains(pyatspi.STATE_SELECTED):
            sys.exit("the tab %r is not selected on its page" % tab)
    act(child(main, PAGES[lang][0][0]))

step = sys.argv[1]
if step == "pages":
    with open(sys.argv[2], "w") as out:
        check_pages("en", out)
        act(child(window("Vornel"), "中文"))
        check_pages("cn", out)
        act(child(window("Vornel"), "English"))
        child(window("Vornel"), "Apply")
elif step == "media":
    main = window("Vornel")
    act(child(main, "Right button: Right click"))
    lst = window("Right button", "list")
    act(child(lst, "Media keys"))
    sub = window("Media keys", "list")
    act(child(sub, "Volume up"))
    window("Right button", "list", present=False)
    child(main, "Right button: Volume up")
    act(child(main, "Apply"))
elif step == "events":
    # What a screen reader hears while the user works: the keyboard focus
    # moving, a radio button checked, the names in the other language, the
    # page tab selected.
    import subprocess
    from gi.repository import GLib
    heard = []
    def hear(e):
        try:
            heard.append((e.type, e.source.name, e.detail1))
        except Exception as x:
            heard.append((e.type, "?" + str(x), e.detail1))
    pyatspi.Registry.registerEventListener(
        hear, "object:state-changed:focused", "object:state-changed:checked",
        "object:state-changed:selected", "object:property-change:accessible-name")
    # One change at a time, each heard (names read) before the next.
    def focus():
        subprocess.run(["xdotool", "search", "--name", "^Vornel$", "windowfocus", "--sync"], check=True)
        subprocess.run(["xdotool", "key", "Tab"], check=True)
    main = window("Vornel")
    steps = [focus, lambda: act(child(main, "Reversed")), lambda: act(child(main, "中文")),
             lambda: act(child(main, "English")), lambda: act(child(main, "Lighting")),
             pyatspi.Registry.stop]
    def next_step():
        steps.pop(0)()
        return bool(steps)
    GLib.timeout_add(800, next_step)
    pyatspi.Registry.start()
    wanted = [("object:state-changed:focused", None, 1),
              ("object:state-changed:checked", "Reversed", 1),
              ("object:property-change:accessible-name", "应用", None),
              ("object:property-change:accessible-name", "Apply", None),
              ("object:state-changed:selected", "Lighting", 1)]
    for kind, name, detail in wanted:
        if not any(t == kind and (name is None or n == name) and (detail is None or d == detail) and n
                   for t, n, d in heard):
            sys.exit("not heard: %s %r; heard %r" % (kind, name, heard[-15:]))
EOF
py=/usr/bin/python3

$py "$walker" pages "$shots/accessible-controls.txt" || fail "the tree is not as a screen reader needs it"
echo "every page's controls have their roles and names in English and Chinese"

before=$(ui_testbed_report_count)
$py "$walker" media || fail "the media key could not be chosen through the accessible actions"
ui_wait_testbed_reports $((before + 13))
[ "$(ui_ini "$work/config.ini" Config1 K1)" = 24 ] || fail "K1 is not 24"
ui_same_reports "$(ui_expected_reports Config1)" "$(tail -n 13 "$work/reports")" ||
  fail "the reports do not carry profile 1"
grep -qx '07 10 02 00 00 00 00 00' <(tail -n 13 "$work/reports") || fail "button 2 did not get function 0"
ui_press 2
ui_wait_testbed_reports $((before + 14))
[ "$(tail -n 1 "$work/reports")" = "07 17 00 E9 00 00 00 00" ] || fail "no Volume up report"
echo "the right button got Volume up through the lists' actions: applied, a press sends the key"

$py "$walker" events || fail "a screen reader is not told of the changes"
echo "a screen reader hears the focus move, a radio button checked, the names change language, the page tab selected"
ui_end_vornel
