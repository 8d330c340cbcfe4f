#pragma once

// The HID services the device link stands on (filled in with the device link).
class HidServices {
public:
    virtual ~HidServices() = default;
};
