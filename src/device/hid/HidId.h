#pragma once
#include <optional>
#include <string_view>

#include "device/hid/HidServices.h"

// The vendor and product identifiers of the kernel's HID_ID property of a HID
// device: "<bus>:<vendor>:<product>", each in hexadecimal, e.g.
// "0003:000018F8:00001286". The kernel keeps 32 bits for vendor and product;
// one that does not fit in the 16 bits of a HID identifier is no identifier
// we can compare, so the device gets none (and never passes for the mouse
// through a cut-off value). Text that is not three hexadecimal fields gives
// none either.
std::optional<HidAttributes> ParseHidId(std::string_view hidId);
