#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

// The HID services the device link stands on. One implementation talks to
// the kernel's hidraw nodes (CreateHidrawServices), another models the mouse
// in memory (SimulatedMouse). Every operation may be called from any thread.

// A handle to an interface opened for reading or writing. Handles are small
// numbers owned by the services; kNoHandle means "not open".
using HidHandle = int;
inline constexpr HidHandle kNoHandle = -1;

struct HidAttributes {
    uint16_t vendorId = 0;
    uint16_t productId = 0;
};

// Capabilities of one top-level collection. Report lengths are in bytes with
// the report identifier byte included (a device without report identifiers
// still counts one leading zero byte, as the host sees its reports).
struct HidCaps {
    uint16_t usagePage = 0;
    uint16_t usage = 0;
    uint32_t inputReportByteLength = 0;
    uint32_t outputReportByteLength = 0;
    uint32_t featureReportByteLength = 0;
};

// One HID interface (one top-level collection of a device). A field the
// services could not find out is empty; such an interface simply fails the
// tests its user makes.
struct HidInterface {
    std::string path;                        // compared without regard to case
    std::optional<HidAttributes> attributes; // vendor and product identifiers
    std::optional<HidCaps> caps;             // its top-level collection
};

enum class HidAccess { Read, Write };

enum class HidNoticeKind { Arrival, Removal };

// Called on a thread owned by the services with the kind of event and the
// interface path it concerns. It must not block for long; the application
// hands the notice on to its own thread.
using HidNoticeHandler = std::function<void(HidNoticeKind, const std::string& path)>;

class HidServices {
public:
    virtual ~HidServices() = default;

    // The HID interfaces present now, in the system's order. An entry without
    // a value is an index at which no interface exists (a gap). Nothing is
    // opened to build the list.
    virtual std::vector<std::optional<HidInterface>> EnumerateInterfaces() = 0;

    // Opens an interface for reading (its input reports) or writing (its
    // feature reports). Returns kNoHandle when it cannot be opened.
    virtual HidHandle Open(const std::string& path, HidAccess access) = 0;

    // True once the system refused to open a node because the user may not
    // (no udev rule grants access); the interface itself is there.
    virtual bool AccessDenied() const { return false; }

    // Closes a handle; a read blocked on it returns failure. Unknown handles
    // are ignored.
    virtual void Close(HidHandle handle) = 0;

    // Sends one feature report: report[0] is the report identifier and the
    // whole span goes out. Returns whether the system accepted it.
    virtual bool SendFeatureReport(HidHandle handle, std::span<const uint8_t> report) = 0;

    // Blocks until one input report of the handle's collection arrives and
    // copies it into `buffer` (byte 0 = report identifier), cut to the
    // buffer's size. Returns the number of bytes stored, or -1 when the read
    // failed, the handle is not open or closed meanwhile, or reads were
    // cancelled.
    virtual int ReadInputReport(HidHandle handle, std::span<uint8_t> buffer) = 0;

    // Wakes every blocked read and makes every later read fail at once, so a
    // reading thread can be shut down. Sending keeps working.
    virtual void CancelReads() = 0;

    // Where arrival and removal notices go. Notices that come before the
    // first handler is set wait for it, in order, so a program may register
    // before it is ready to act on them; nullptr drops later notices.
    virtual void SetNoticeHandler(HidNoticeHandler handler) = 0;

    // Starts delivering notices of HID interfaces to the handler. Calling it
    // again does nothing.
    virtual void RegisterForNotices() = 0;
};

// What the hidraw backend is told of the device it serves: the one device
// whose node it may open to read a report descriptor sysfs does not show
// (no other device's node is ever opened during a search), and the hint
// added to the log when one of that device's nodes may not be opened.
struct HidrawTarget {
    HidAttributes device;
    std::string accessDeniedHint;
};

// The real services over the kernel's hidraw nodes, found through libudev.
std::unique_ptr<HidServices> CreateHidrawServices(HidrawTarget target);
