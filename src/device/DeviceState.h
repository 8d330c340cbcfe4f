#pragma once

// Device link state: handles, report buffer and lock, request flags, and what
// the last apply derived from the profile.
struct DeviceState {};
