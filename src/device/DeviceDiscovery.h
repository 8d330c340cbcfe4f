#pragma once
#include <cstdint>
#include <span>
#include <string_view>

#include "device/hid/HidServices.h"

struct DeviceState;

inline constexpr uint16_t kMouseVendorId = 0x18F8;
inline constexpr uint16_t kMouseProductId = 0x1286;
inline constexpr uint16_t kInputUsagePage = 0xFF00;   // the mouse's vendor input reports
inline constexpr uint16_t kFeatureUsagePage = 0xFF01; // the host's feature reports
inline constexpr uint16_t kVendorUsage = 0x0001;
inline constexpr int kEnumerationCap = 100; // interface indices 0..99

// The udev rule that lets the user at the seat open the mouse's nodes (the
// bus-independent line of packaging/70-vornel.rules), and the one command
// that installs it, said to the user when the nodes cannot be opened.
inline constexpr std::string_view kUdevRule =
    R"(SUBSYSTEM=="hidraw", KERNELS=="*:18F8:1286.*", TAG+="uaccess")";
inline constexpr std::string_view kUdevRuleInstallCommand =
    R"(echo 'SUBSYSTEM=="hidraw", KERNELS=="*:18F8:1286.*", TAG+="uaccess"' | sudo tee /etc/udev/rules.d/70-vornel.rules && sudo udevadm control --reload-rules && sudo udevadm trigger --subsystem-match=hidraw)";

// The folders udev reads its rules from.
inline constexpr const char* kUdevRuleFolders[] = {"/etc/udev/rules.d", "/run/udev/rules.d",
                                                   "/usr/local/lib/udev/rules.d",
                                                   "/usr/lib/udev/rules.d", "/lib/udev/rules.d"};
// Whether the mouse's rule (70-vornel.rules, the package's or one the user
// installed by the command above) is in one of `folders`.
bool UdevRuleInstalled(std::span<const char* const> folders = kUdevRuleFolders);

// With the rule installed, it has only to reach a mouse that was plugged in
// before: plugging it in again does, or this command.
inline constexpr std::string_view kUdevTriggerCommand =
    "sudo udevadm trigger --action=change --subsystem-match=hidraw";

// What the hidraw backend serves: the mouse, and as the hint when its nodes
// may not be opened, the trigger command when the rule is installed, the
// rule's install command otherwise.
HidrawTarget MouseHidrawTarget(bool ruleInstalled);

// Looks for the mouse among the present HID interfaces and opens its input
// collection for reading and its feature collection for writing. Keeps the
// path of the last interface of the mouse examined in devicePath and
// registers for arrival and removal notices. Returns (and stores in
// devicePresent) whether any interface of the mouse was found; the handles
// are usable exactly when they are open.
bool FindMouse(DeviceState& device, HidServices& hid);
// The same, over interfaces the services listed a moment ago.
bool FindMouse(DeviceState& device, HidServices& hid,
               const std::vector<std::optional<HidInterface>>& interfaces);

// Whether FindMouse would find the mouse among `interfaces`, without opening
// or registering anything.
bool ListsMouse(const std::vector<std::optional<HidInterface>>& interfaces);
// The first of the mouse's interfaces among them; nullptr when none is.
const HidInterface* FirstMouseInterface(const std::vector<std::optional<HidInterface>>& interfaces);

// Closes the mouse's handles; a search opens them again.
void CloseMouse(DeviceState& device, HidServices& hid);

// Whether a handle to the mouse is open for reading or writing.
bool HandlesOpen(const DeviceState& device);

// Whether a notice's interface path is the mouse's (devicePath, ignoring
// case). An empty devicePath matches nothing.
bool IsMouseInterfacePath(const DeviceState& device, std::string_view path);
