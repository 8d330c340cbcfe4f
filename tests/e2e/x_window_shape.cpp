// Prints the bounding shape of an X window, one rectangle "x y width height"
// a line in the window's own pixels; nothing for an unshaped window.
// Usage: x_window_shape WINDOW_ID
#include <X11/Xlib.h>
#include <X11/extensions/shape.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    if (argc != 2)
        return 2;
    Display* d = XOpenDisplay(nullptr);
    if (!d)
        return 2;
    const Window window = std::strtoul(argv[1], nullptr, 0);
    int count = 0, ordering = 0;
    XRectangle* rects = XShapeGetRectangles(d, window, ShapeBounding, &count, &ordering);
    for (int i = 0; i < count; ++i)
        std::printf("%d %d %d %d\n", rects[i].x, rects[i].y, rects[i].width, rects[i].height);
    if (rects)
        XFree(rects);
    XCloseDisplay(d);
    return 0;
}
