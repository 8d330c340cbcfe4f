// Prints the X core pointer acceleration as "numerator/denominator", or sets
// it first when given both numbers.
// Usage: device_pointer_accel [NUMERATOR DENOMINATOR]
#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    Display* d = XOpenDisplay(nullptr);
    if (!d)
        return 2;
    if (argc == 3)
        XChangePointerControl(d, True, False, std::atoi(argv[1]), std::atoi(argv[2]), 0);
    int num = 0, den = 0, threshold = 0;
    XGetPointerControl(d, &num, &den, &threshold);
    std::printf("%d/%d\n", num, den);
    XCloseDisplay(d);
    return 0;
}
