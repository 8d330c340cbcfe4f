// Writes the macro libraries that ship with the program:
//   macrogen <data folder>
#include <cstdio>

#include "ShippedMacros.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <data folder>\n", argv[0]);
        return 2;
    }
    if (!shipped::WriteShippedFiles(argv[1])) {
        std::fprintf(stderr, "macrogen: could not write the libraries under %s\n", argv[1]);
        return 1;
    }
    return 0;
}
