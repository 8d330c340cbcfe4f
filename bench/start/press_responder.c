/* The floor for press-to-report latency: reads the input reports of a
 * hidraw node and answers each with one feature report, as fast as the
 * node allows. Usage: press_responder /dev/hidrawN */
#include <fcntl.h>
#include <linux/hidraw.h>
#include <sys/ioctl.h>
#include <unistd.h>

int main(int argc, char** argv) {
    int fd = argc > 1 ? open(argv[1], O_RDWR) : -1;
    if (fd < 0)
        return 2;
    unsigned char in[64], out[8] = {0x07, 0x17, 0x00, 0xE9};
    while (read(fd, in, sizeof in) > 0)
        if (ioctl(fd, HIDIOCSFEATURE(sizeof out), out) < 0)
            return 1;
    return 0;
}
