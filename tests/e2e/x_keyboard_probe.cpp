// Looks at the X keyboard from the outside, as another program would.
//   x_keyboard_probe grab        exit 0 when this client can grab the keyboard
//                                (it lets go at once), 1 when another holds it
//   x_keyboard_probe hold FILE   grabs the keyboard and keeps it until killed;
//                                writes "held" to FILE once it has it
//   x_keyboard_probe watch FILE  a small window that keeps the input focus
//                                and writes one line per key press it gets
//                                ("press KEYCODE") to FILE, until killed
//   x_keyboard_probe raw FILE    writes one line per key event of any
//                                keyboard ("press|release KEYCODE TIME", TIME
//                                the X server's time in ms) to FILE, until
//                                killed; raw events come even while another
//                                client holds the keyboard
#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

namespace {

int Grab(Display* display) {
    const int status = XGrabKeyboard(display, DefaultRootWindow(display), False, GrabModeAsync,
                                     GrabModeAsync, CurrentTime);
    if (status != GrabSuccess) {
        std::printf("held (status %d)\n", status);
        return 1;
    }
    XUngrabKeyboard(display, CurrentTime);
    XSync(display, False);
    std::printf("free\n");
    return 0;
}

int Hold(Display* display, const char* path) {
    if (XGrabKeyboard(display, DefaultRootWindow(display), False, GrabModeAsync, GrabModeAsync,
                      CurrentTime) != GrabSuccess)
        return 1;
    XSync(display, False);
    if (std::FILE* out = std::fopen(path, "w")) {
        std::fprintf(out, "held\n");
        std::fclose(out);
    }
    for (;;)
        std::this_thread::sleep_for(std::chrono::seconds(1));
}

int Watch(Display* display, const char* path) {
    std::FILE* out = std::fopen(path, "w");
    if (!out)
        return 2;
    const Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 120, 60,
                                              0, 0, WhitePixel(display, DefaultScreen(display)));
    XStoreName(display, window, "key watcher");
    XSelectInput(display, window, KeyPressMask | ExposureMask);
    XMapRaised(display, window);
    XSync(display, False);
    std::fprintf(out, "ready\n");
    std::fflush(out);
    for (;;) {
        // The focus is taken back again and again: whoever clicks elsewhere,
        // the keyboard's next key belongs to this window unless it is grabbed.
        XSetInputFocus(display, window, RevertToParent, CurrentTime);
        XSync(display, False);
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == KeyPress) {
                std::fprintf(out, "press %u\n", event.xkey.keycode);
                std::fflush(out);
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

int Raw(Display* display, const char* path) {
    int opcode = 0, event = 0, error = 0;
    int major = 2, minor = 1; // raw events regardless of grabs
    if (!XQueryExtension(display, "XInputExtension", &opcode, &event, &error) ||
        XIQueryVersion(display, &major, &minor) != Success)
        return 2;
    unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
    XISetMask(bits, XI_RawKeyPress);
    XISetMask(bits, XI_RawKeyRelease);
    XIEventMask mask{XIAllMasterDevices, static_cast<int>(sizeof bits), bits};
    XISelectEvents(display, DefaultRootWindow(display), &mask, 1);
    XSync(display, False);
    std::FILE* out = std::fopen(path, "w");
    if (!out)
        return 2;
    std::fprintf(out, "ready\n");
    std::fflush(out);
    for (;;) {
        XEvent e;
        XNextEvent(display, &e);
        if (e.xcookie.type != GenericEvent || e.xcookie.extension != opcode ||
            !XGetEventData(display, &e.xcookie))
            continue;
        const auto* raw = static_cast<const XIRawEvent*>(e.xcookie.data);
        std::fprintf(out, "%s %d %lu\n", raw->evtype == XI_RawKeyPress ? "press" : "release",
                     raw->detail, static_cast<unsigned long>(raw->time));
        std::fflush(out);
        XFreeEventData(display, &e.xcookie);
    }
}

} // namespace

int main(int argc, char** argv) {
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "no display\n");
        return 2;
    }
    if (argc == 2 && std::strcmp(argv[1], "grab") == 0)
        return Grab(display);
    if (argc == 3 && std::strcmp(argv[1], "hold") == 0)
        return Hold(display, argv[2]);
    if (argc == 3 && std::strcmp(argv[1], "watch") == 0)
        return Watch(display, argv[2]);
    if (argc == 3 && std::strcmp(argv[1], "raw") == 0)
        return Raw(display, argv[2]);
    std::fprintf(stderr, "usage: %s grab | hold FILE | watch FILE | raw FILE\n", argv[0]);
    return 2;
}
