/* Starts a command and measures, as the X server sees it, how long it takes
 * from exec until its first top-level window is mapped, and until that
 * window shows something drawn (three rows across it differ from what the
 * screen showed there before the start); 3 s later reads the command's
 * resident memory, then ends it with SIGTERM. Prints
 * "MAP_MS DRAWN_MS RSS_KB" on standard output ("fail" when no window came).
 * Usage: map_launch -- COMMAND [ARGS...] */
#define _POSIX_C_SOURCE 200809L
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <poll.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

static double NowMs(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

static long ResidentKb(pid_t pid) {
    char path[64], line[256];
    long kb = -1;
    snprintf(path, sizeof path, "/proc/%d/status", (int)pid);
    FILE* f = fopen(path, "r");
    if (!f)
        return -1;
    while (fgets(line, sizeof line, f))
        if (sscanf(line, "VmRSS: %ld", &kb) == 1)
            break;
    fclose(f);
    return kb;
}

/* Waits for the first MapNotify of a window that is not override-redirect
 * (menus and tooltips are); None when none came within `ms`. */
static Window WaitForMap(Display* dpy, int ms) {
    const double giveUp = NowMs() + ms;
    for (;;) {
        while (XPending(dpy)) {
            XEvent e;
            XNextEvent(dpy, &e);
            if (e.type == MapNotify && !e.xmap.override_redirect)
                return e.xmap.window;
        }
        const double left = giveUp - NowMs();
        if (left <= 0)
            return None;
        struct pollfd p = {ConnectionNumber(dpy), POLLIN, 0};
        poll(&p, 1, (int)left + 1);
    }
}

/* Pixels of three rows across the window (at a quarter, half and three
 * quarters of its height) that differ between the screen now and `before`. */
static double ChangedShare(Display* dpy, XImage* before, int x, int y, int w, int h) {
    long changed = 0, total = 0;
    for (int q = 1; q <= 3; ++q) {
        const int row = y + h * q / 4;
        if (row < 0 || row >= before->height)
            continue;
        XImage* now = XGetImage(dpy, DefaultRootWindow(dpy), x, row, (unsigned)w, 1, AllPlanes, ZPixmap);
        if (!now)
            continue;
        for (int i = 0; i < w && x + i < before->width; ++i, ++total)
            changed += XGetPixel(now, i, 0) != XGetPixel(before, x + i, row);
        XDestroyImage(now);
    }
    return total ? (double)changed / total : 0;
}

/* Polls until a quarter of the sampled pixels have changed; 0 on time-out. */
static int WaitUntilDrawn(Display* dpy, Window window, XImage* before, int ms) {
    XWindowAttributes a;
    Window child;
    int x = 0, y = 0;
    if (!XGetWindowAttributes(dpy, window, &a) ||
        !XTranslateCoordinates(dpy, window, DefaultRootWindow(dpy), 0, 0, &x, &y, &child))
        return 0;
    const int w = x + a.width > before->width ? before->width - x : a.width;
    const double giveUp = NowMs() + ms;
    while (NowMs() < giveUp) {
        if (w > 0 && ChangedShare(dpy, before, x, y, w, a.height) >= 0.25)
            return 1;
        nanosleep(&(struct timespec){0, 500000}, NULL);
    }
    return 0;
}

int main(int argc, char** argv) {
    if (argc < 3 || strcmp(argv[1], "--") != 0) {
        fprintf(stderr, "usage: %s -- COMMAND [ARGS...]\n", argv[0]);
        return 2;
    }
    Display* dpy = XOpenDisplay(NULL);
    if (!dpy)
        return 2;
    const Window root = DefaultRootWindow(dpy);
    XSelectInput(dpy, root, SubstructureNotifyMask);
    XImage* before = XGetImage(dpy, root, 0, 0, (unsigned)DisplayWidth(dpy, DefaultScreen(dpy)),
                               (unsigned)DisplayHeight(dpy, DefaultScreen(dpy)), AllPlanes, ZPixmap);
    if (!before)
        return 2;

    const double start = NowMs();
    const pid_t child = fork();
    if (child == 0) {
        close(ConnectionNumber(dpy));
        execvp(argv[2], argv + 2);
        _exit(127);
    }
    const Window window = WaitForMap(dpy, 20000);
    const double mapMs = NowMs() - start;
    const int drawn = window != None && WaitUntilDrawn(dpy, window, before, 20000);
    const double drawnMs = NowMs() - start;
    long rss = -1;
    if (drawn) {
        sleep(3);
        rss = ResidentKb(child);
    }
    const int ok = drawn && rss > 0;
    if (ok)
        printf("%.1f %.1f %ld\n", mapMs, drawnMs, rss);
    else
        printf("fail\n");
    fflush(stdout);
    kill(child, SIGTERM);
    int status = 0;
    waitpid(child, &status, 0);
    XDestroyImage(before);
    XCloseDisplay(dpy);
    return ok ? 0 : 1;
}
