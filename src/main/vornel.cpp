#include "app/CQOR_ZIrudaApp.h"
#include "device/hid/HidServices.h"

int main(int argc, char** argv) {
    return RunVornel(argc, argv, CreateHidrawServices());
}
