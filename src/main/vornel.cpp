#include "app/CQOR_ZIrudaApp.h"

int main(int argc, char** argv) {
    return RunVornel(argc, argv, nullptr);
}
