/* Starts a command and measures, as the X server sees it, how long it takes
 * from exec until its first top-level window is mapped; 3 s later reads the
 * command's resident memory, then ends it with SIGTERM. Prints
 * "MAP_MS RSS_KB" on standard output ("fail" when no window came).
 * Usage: map_launch -- COMMAND [ARGS...] */
#define _POSIX_C_SOURCE 200809L
#include <X11/Xlib.h>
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
 * (menus and tooltips are); 0 when none came within `ms`. */
static int WaitForMap(Display* dpy, int ms) {
    const double giveUp = NowMs() + ms;
    for (;;) {
        while (XPending(dpy)) {
            XEvent e;
            XNextEvent(dpy, &e);
            if (e.type == MapNotify && !e.xmap.override_redirect)
                return 1;
        }
        const double left = giveUp - NowMs();
        if (left <= 0)
            return 0;
        struct pollfd p = {ConnectionNumber(dpy), POLLIN, 0};
        poll(&p, 1, (int)left + 1);
    }
}

int main(int argc, char** argv) {
    if (argc < 3 || strcmp(argv[1], "--") != 0) {
        fprintf(stderr, "usage: %s -- COMMAND [ARGS...]\n", argv[0]);
        return 2;
    }
    Display* dpy = XOpenDisplay(NULL);
    if (!dpy)
        return 2;
    XSelectInput(dpy, DefaultRootWindow(dpy), SubstructureNotifyMask);
    XSync(dpy, False);

    const double start = NowMs();
    const pid_t child = fork();
    if (child == 0) {
        close(ConnectionNumber(dpy));
        execvp(argv[2], argv + 2);
        _exit(127);
    }
    const int mapped = WaitForMap(dpy, 20000);
    const double mapMs = NowMs() - start;
    long rss = -1;
    if (mapped) {
        sleep(3);
        rss = ResidentKb(child);
    }
    if (mapped && rss > 0)
        printf("%.1f %ld\n", mapMs, rss);
    else
        printf("fail\n");
    fflush(stdout);
    kill(child, SIGTERM);
    int status = 0;
    waitpid(child, &status, 0);
    XCloseDisplay(dpy);
    return mapped && rss > 0 ? 0 : 1;
}
