#pragma once
#include "device/hid/HidServices.h"

// HID services with no device at all: nothing is found, nothing opens,
// nothing is sent. What the program runs on when it has no link to the
// mouse, so the services are never null.
class NullHidServices final : public HidServices {
public:
    std::vector<std::optional<HidInterface>> EnumerateInterfaces() override { return {}; }
    HidHandle Open(const std::string&, HidAccess) override { return kNoHandle; }
    void Close(HidHandle) override {}
    bool SendFeatureReport(HidHandle, std::span<const uint8_t>) override { return false; }
    int ReadInputReport(HidHandle, std::span<uint8_t>) override { return -1; }
    void CancelReads() override {}
    void SetNoticeHandler(HidNoticeHandler) override {}
    void RegisterForNotices() override {}
};
