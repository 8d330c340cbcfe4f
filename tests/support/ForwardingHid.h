/*
 * Passes each HidServices call straight to a SimulatedMouse and returns its answer unchanged, so
 * handles, reports and notices are the mouse's own.
 */
#pragma once
#include <string>
#include <utility>

#include "device/hid/HidServices.h"
#include "device/hid/SimulatedMouse.h"

// A mouse link that hands every call on to a simulated mouse; a test double
// overrides only the calls it changes or watches.
class ForwardingHid : public HidServices {
public:
    // The mouse is borrowed, not copied, so it must outlive this object.
    explicit ForwardingHid(SimulatedMouse& mouse) : mouse_(mouse) {}

    std::vector<std::optional<HidInterface>> EnumerateInterfaces() override {
        return mouse_.EnumerateInterfaces();
    }
    HidHandle Open(const std::string& path, HidAccess access) override { return mouse_.Open(path, access); }
    bool AccessDenied() const override { return mouse_.AccessDenied(); }
    void Close(HidHandle handle) override { mouse_.Close(handle); }
    bool SendFeatureReport(HidHandle handle, std::span<const uint8_t> report) override {
        return mouse_.SendFeatureReport(handle, report);
    }
    int ReadInputReport(HidHandle handle, std::span<uint8_t> buffer) override {
        return mouse_.ReadInputReport(handle, buffer);
    }
    void CancelReads() override { mouse_.CancelReads(); }
    // No copy of the handler stays here, so an override that wants to watch notices has to wrap
    // the handler before passing it on.
    void SetNoticeHandler(HidNoticeHandler handler) override { mouse_.SetNoticeHandler(std::move(handler)); }
    void RegisterForNotices() override { mouse_.RegisterForNotices(); }

protected:
    // Protected so that an override can still reach the mouse.
    SimulatedMouse& mouse_;
};
