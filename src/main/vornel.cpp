/*
 * Runs the program on hidraw services, their target chosen by UdevRuleInstalled().
 */
#include "app/CQOR_ZIrudaApp.h"
#include "device/DeviceDiscovery.h"

int main(int argc, char** argv) {
    return RunVornel(argc, argv, CreateHidrawServices(MouseHidrawTarget(UdevRuleInstalled())));
}
