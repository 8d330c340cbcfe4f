/*
 * Finds the mouse among the listed HID interfaces and keeps its handles in DeviceState. FindMouse
 * matches vendor and product id, then picks the input and feature collections by usage page, and
 * Publish opens each and swaps its handle in for the worker threads. CloseMouse takes the handles
 * out again. The remaining functions answer questions without opening anything, and choose the
 * hint for a user who has no access to the mouse.
 */
#include "device/DeviceDiscovery.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <string>

#include "device/hid/HidServices.h"
#include "device/DeviceState.h"
#include "state/Text.h"

namespace {

// Attributes may be missing from an interface; such an entry does not count as the mouse.
bool IsMouse(const HidInterface& itf) {
    return itf.attributes && itf.attributes->vendorId == kMouseVendorId &&
           itf.attributes->productId == kMouseProductId;
}

bool IsVendorCollection(const HidCaps& caps, uint16_t usagePage) {
    return caps.usagePage == usagePage && caps.usage == kVendorUsage;
}

// Opens `path` and makes it the handle in `slot`, its length stored first so
// that a worker that sees the handle also sees the length. A handle that an
// earlier search left open is closed.
void Publish(HidServices& hid, std::atomic<HidHandle>& slot, std::atomic<uint32_t>& length,
             uint32_t newLength, const std::string& path, HidAccess access) {
    const HidHandle opened = hid.Open(path, access);
    length.store(newLength, std::memory_order_relaxed);
    // The exchange puts the new handle in and takes the old one out in one step, so a search that
    // replaces an open handle leaves no moment with an empty slot. If the open failed, kNoHandle
    // is stored and the old handle is still closed.
    const HidHandle old = slot.exchange(opened, std::memory_order_acq_rel);
    if (old != kNoHandle)
        hid.Close(old);
}

} // namespace

bool FindMouse(DeviceState& d, HidServices& hid) {
    return FindMouse(d, hid, hid.EnumerateInterfaces());
}

bool FindMouse(DeviceState& d, HidServices& hid,
               const std::vector<std::optional<HidInterface>>& interfaces) {
    // With 150 entries only indices 0 to 99 are examined; FirstMouseInterface uses the same limit,
    // so both agree on whether the mouse is there.
    const std::size_t count = std::min<std::size_t>(interfaces.size(), kEnumerationCap);

    bool sawMouse = false;
    bool readAssigned = false;
    bool writeAssigned = false;
    // Ends as soon as both collections are assigned. If they are at indices 2 and 3, index 4 is
    // not examined and devicePath keeps the path of index 3.
    for (std::size_t i = 0; i < count && !(readAssigned && writeAssigned); ++i) {
        if (!interfaces[i]) // a gap: go on with the next index
            continue;
        const HidInterface& itf = *interfaces[i];
        if (!IsMouse(itf))
            continue;
        // Set before the capabilities are looked at: a mouse whose capabilities are missing still
        // counts as present, though nothing is opened for it.
        sawMouse = true;
        d.devicePath = itf.path;
        hid.RegisterForNotices();
        if (!itf.caps)
            continue;
        const HidCaps& caps = *itf.caps;
        // Reports longer than the buffers are never read or sent: such a
        // collection is not used.
        if (IsVendorCollection(caps, kInputUsagePage) &&
            caps.inputReportByteLength <= kReportBufferSize) {
            d.inputCaps = caps;
            Publish(hid, d.readHandle, d.inputReportLength, caps.inputReportByteLength, itf.path,
                    HidAccess::Read);
            // Means that a matching collection was found, not that it opened; HandlesOpen tells
            // whether a handle is there.
            readAssigned = true;
        } else if (IsVendorCollection(caps, kFeatureUsagePage) &&
                   caps.featureReportByteLength <= kReportBufferSize) {
            d.featureCaps = caps;
            Publish(hid, d.writeHandle, d.featureReportLength, caps.featureReportByteLength,
                    itf.path, HidAccess::Write);
            writeAssigned = true;
        }
    }
    // When no mouse is found, devicePath and the handles stay as they were; closing them is left
    // to CloseMouse.
    d.devicePresent = sawMouse;
    return sawMouse;
}

const HidInterface* FirstMouseInterface(const std::vector<std::optional<HidInterface>>& interfaces) {
    const std::size_t count = std::min<std::size_t>(interfaces.size(), kEnumerationCap);
    for (std::size_t i = 0; i < count; ++i)
        if (interfaces[i] && IsMouse(*interfaces[i]))
            return &*interfaces[i];
    return nullptr;
}

bool ListsMouse(const std::vector<std::optional<HidInterface>>& interfaces) {
    return FirstMouseInterface(interfaces) != nullptr;
}

void CloseMouse(DeviceState& device, HidServices& hid) {
    // Each handle leaves its slot before it is closed, so a second call finds kNoHandle and does
    // not close it twice.
    for (std::atomic<HidHandle>* slot : {&device.readHandle, &device.writeHandle})
        if (const HidHandle old = slot->exchange(kNoHandle, std::memory_order_acq_rel); old != kNoHandle)
            hid.Close(old);
}

bool HandlesOpen(const DeviceState& device) {
    return device.readHandle.load() != kNoHandle || device.writeHandle.load() != kNoHandle;
}

bool IsMouseInterfacePath(const DeviceState& device, std::string_view path) {
    const std::string& mine = device.devicePath;
    return !mine.empty() && EqualsIgnoringAsciiCase(mine, path);
}

bool UdevRuleInstalled(std::span<const char* const> folders) {
    // Only the presence of the file counts; its contents are not read.
    for (const char* folder : folders)
        if (::access((std::string(folder) + "/70-vornel.rules").c_str(), F_OK) == 0)
            return true;
    return false;
}

HidrawTarget MouseHidrawTarget(bool ruleInstalled) {
    return {HidAttributes{kMouseVendorId, kMouseProductId},
            ruleInstalled
                ? "the udev rule has not reached the mouse yet: plug it in again or run " +
                      std::string(kUdevTriggerCommand)
                : "no udev rule gives this user access to the mouse: " +
                      std::string(kUdevRuleInstallCommand)};
}
