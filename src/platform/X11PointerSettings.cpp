/*
 * Reads and writes the pointer speed over a private X connection that is opened on first use and
 * guarded by one mutex. A public method that needs the server locks, calls Connect, and lists the
 * libinput pointers afresh, so devices plugged in since the last call count. It then works on
 * their acceleration property or on the core pointer's fraction. ReadDesktopValues and
 * WriteDesktopValues carry the raw values under string keys, so they can be put back without
 * rounding to the 1..20 scale.
 */
#include "platform/X11PointerSettings.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "platform/DisplaySession.h"
#include "platform/PointerSpeedScale.h"

namespace {
constexpr int kCoreDenominator = 10;
const std::string kLibinputPrefix = "libinput/";
const std::string kCoreNumerator = "core/numerator";
const std::string kCoreDenominatorKey = "core/denominator";
} // namespace

// The helpers below take no lock themselves: callers hold the mutex and have had true from
// Connect, as display may be null otherwise.
struct X11PointerSettings::Impl {
    Display* display = nullptr;
    bool connected = false; // tried to connect
    Atom accelSpeed = None;
    Atom floatType = None;
    bool haveXi2 = false;
    std::mutex mutex;

    // The connection is made on first use: its round trips would otherwise
    // delay the window at start-up, and the speed is first needed only after
    // the window shows. Whether there is a display: under the mutex.
    bool Connect() {
        // A server that has gone: Xlib would end the process at the first
        // request. Its settings went with it; nothing is put back.
        if (DisplayGone())
            return false;
        // A failed attempt is remembered too: display stays null and no later call tries again.
        if (connected)
            return display != nullptr;
        connected = true;
        display = XOpenDisplay(nullptr);
        if (!display)
            return false;
        int opcode, event, error, major = 2, minor = 0;
        // XIQueryVersion also announces this client's XInput version, which the server expects
        // before other XInput 2 requests.
        haveXi2 = XQueryExtension(display, "XInputExtension", &opcode, &event, &error) &&
                  XIQueryVersion(display, &major, &minor) == Success;
        // With True the atom is looked up, not created. None means nothing on the server has used
        // that name, and LibinputPointers then returns an empty list.
        accelSpeed = XInternAtom(display, "libinput Accel Speed", True);
        floatType = XInternAtom(display, "FLOAT", True);
        return true;
    }

    struct LibinputPointer {
        int id;
        std::string key; // "libinput/<name>"; a name seen before gets "#2", "#3"
    };

    // Slave pointer devices that carry the libinput property. Device ids
    // change with the X server; names, in the server's order, do not.
    std::vector<LibinputPointer> LibinputPointers() {
        std::vector<LibinputPointer> found;
        if (!haveXi2 || accelSpeed == None)
            return found;
        int count = 0;
        XIDeviceInfo* devices = XIQueryDevice(display, XIAllDevices, &count);
        // Counts names among devices with the property only. Two such devices called "Mouse"
        // become "libinput/Mouse" and "libinput/Mouse#2"; a namesake without the property does not
        // shift the numbers.
        std::map<std::string, int> seen;
        for (int i = 0; i < count; ++i) {
            // Master pointers and keyboards are skipped; the property sits on the slave devices.
            if (devices[i].use != XISlavePointer)
                continue;
            int nprops = 0;
            Atom* props = XIListProperties(display, devices[i].deviceid, &nprops);
            if (std::find(props, props + nprops, accelSpeed) != props + nprops) {
                const std::string name = devices[i].name ? devices[i].name : "";
                const int n = ++seen[name];
                found.push_back({devices[i].deviceid,
                                 kLibinputPrefix + name + (n > 1 ? "#" + std::to_string(n) : "")});
            }
            XFree(props);
        }
        XIFreeDeviceInfo(devices);
        return found;
    }

    void WriteAccel(int device, float accel) {
        // XInput 2 properties travel as packed 32-bit items.
        XIChangeProperty(display, device, accelSpeed, floatType, 32, PropModeReplace,
                         reinterpret_cast<unsigned char*>(&accel), 1);
    }

    // Empty when the property is missing or is not a 32-bit FLOAT, so a value of another type is
    // never taken for a speed. The requested length of 1 counts 32-bit units, exactly one float.
    std::optional<float> ReadAccel(int device) {
        Atom type = None;
        int format = 0;
        unsigned long items = 0, after = 0;
        unsigned char* data = nullptr;
        std::optional<float> value;
        if (XIGetProperty(display, device, accelSpeed, 0, 1, False, AnyPropertyType, &type, &format,
                          &items, &after, &data) == Success &&
            type == floatType && format == 32 && items >= 1) {
            float f;
            // Copied bytewise because the server's data comes as a plain byte buffer.
            std::memcpy(&f, data, sizeof f);
            value = f;
        }
        // Xlib may hand back a buffer even when the type or format does not match, so it is freed
        // on both outcomes.
        if (data)
            XFree(data);
        return value;
    }
};

X11PointerSettings::X11PointerSettings() : impl_(std::make_unique<Impl>()) {}

X11PointerSettings::~X11PointerSettings() {
    if (impl_->display)
        XCloseDisplay(impl_->display);
}

int X11PointerSettings::CoreNumeratorForSpeed(int speed) {
    // The speed itself is the numerator over kCoreDenominator: 10 gives 10/10, unaccelerated, and
    // 20 gives 20/10, double. Values outside the range are clamped first.
    return std::clamp(speed, kMinPointerSpeed, kMaxPointerSpeed);
}

int X11PointerSettings::SpeedForCoreAcceleration(int numerator, int denominator) {
    // A fraction that is zero or negative has no place on the scale and reads as neutral; this
    // also rules out dividing by zero.
    if (denominator <= 0 || numerator <= 0)
        return kNeutralPointerSpeed;
    // The inverse of speed/10, for any denominator: 1/2 gives 5, 1/3 gives 3.33 and so 3, and 3/1
    // gives 30, clamped to 20. The 10.0 keeps the division out of integers.
    const long speed = std::lround(10.0 * numerator / denominator);
    return static_cast<int>(std::clamp<long>(speed, kMinPointerSpeed, kMaxPointerSpeed));
}

std::optional<int> X11PointerSettings::PointerSpeed() {
    std::lock_guard lock(impl_->mutex);
    if (!impl_->Connect())
        return std::nullopt;
    // The first device with a readable value speaks for all of them, since SetPointerSpeed gives
    // every device the same one. If none can be read, the core acceleration answers.
    for (const auto& device : impl_->LibinputPointers())
        if (auto accel = impl_->ReadAccel(device.id))
            return PointerSpeedForAccel(*accel);
    int numerator = 0, denominator = 0, threshold = 0;
    XGetPointerControl(impl_->display, &numerator, &denominator, &threshold);
    return SpeedForCoreAcceleration(numerator, denominator);
}

void X11PointerSettings::SetPointerSpeed(int speed) {
    std::lock_guard lock(impl_->mutex);
    if (!impl_->Connect())
        return;
    const auto devices = impl_->LibinputPointers();
    if (!devices.empty()) {
        for (const auto& device : devices)
            impl_->WriteAccel(device.id, static_cast<float>(AccelForPointerSpeed(speed)));
    } else {
        // True and False say that the acceleration changes and the threshold does not, so the
        // final 0 is ignored.
        XChangePointerControl(impl_->display, True, False, CoreNumeratorForSpeed(speed),
                              kCoreDenominator, 0);
    }
    // Nothing else regularly flushes this connection; without the sync the requests could stay in
    // Xlib's buffer.
    XSync(impl_->display, False);
}

DesktopValues X11PointerSettings::ReadDesktopValues(PointerSetting setting) {
    DesktopValues values;
    std::lock_guard lock(impl_->mutex);
    if (setting != PointerSetting::Speed || !impl_->Connect())
        return values;
    const auto devices = impl_->LibinputPointers();
    for (const auto& device : devices)
        if (auto accel = impl_->ReadAccel(device.id))
            values.emplace(device.key, *accel);
    // Core values are stored only when there is no libinput pointer at all, not when one exists
    // but cannot be read.
    if (devices.empty()) {
        int numerator = 0, denominator = 0, threshold = 0;
        XGetPointerControl(impl_->display, &numerator, &denominator, &threshold);
        values.emplace(kCoreNumerator, numerator);
        values.emplace(kCoreDenominatorKey, denominator);
    }
    return values;
}

void X11PointerSettings::WriteDesktopValues(const DesktopValues& values) {
    std::lock_guard lock(impl_->mutex);
    if (!impl_->Connect())
        return;
    // Devices are matched by key, not id: one that is gone is passed over, and one without a
    // stored value keeps its setting.
    for (const auto& device : impl_->LibinputPointers())
        if (auto it = values.find(device.key); it != values.end())
            impl_->WriteAccel(device.id, static_cast<float>(it->second));
    const auto numerator = values.find(kCoreNumerator), denominator = values.find(kCoreDenominatorKey);
    // Both halves are needed, and each must be at least 1 so that the cast to int cannot yield a
    // zero numerator or denominator.
    if (numerator != values.end() && denominator != values.end() && numerator->second >= 1 &&
        denominator->second >= 1)
        XChangePointerControl(impl_->display, True, False, static_cast<int>(numerator->second),
                              static_cast<int>(denominator->second), 0);
    XSync(impl_->display, False);
}
