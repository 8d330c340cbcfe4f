#include "platform/KWinPointerSettings.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QStringList>

#include <algorithm>
#include <cmath>

#include "platform/PointerSpeedScale.h"

namespace {

const QString kService = QStringLiteral("org.kde.KWin");
const QString kManagerPath = QStringLiteral("/org/kde/KWin");
const QString kManagerInterface = QStringLiteral("org.kde.KWin.InputDeviceManager");
const QString kDevicePathPrefix = QStringLiteral("/org/kde/KWin/InputDevice/");
const QString kDeviceInterface = QStringLiteral("org.kde.KWin.InputDevice");
const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");
constexpr double kLinesPerScrollFactor = 3.0;
constexpr int kMaxWheelLines = 255; // the profile's lines are a byte
// A compositor that does not answer must not hang the window for long.
constexpr int kCallTimeoutMs = 2000;

// Device names come from the bus: only those that make a valid path element
// ([A-Za-z0-9_], as KWin's "event5") are used.
bool IsPathElement(const QString& name) {
    return !name.isEmpty() && std::all_of(name.begin(), name.end(), [](QChar c) {
        return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') ||
               c == u'_';
    });
}

QString DevicePath(const std::string& sysName) {
    return kDevicePathPrefix + QString::fromStdString(sysName);
}

QVariant GetProperty(const QString& path, const QString& interface, const QString& name) {
    QDBusMessage call = QDBusMessage::createMethodCall(kService, path, kProperties, QStringLiteral("Get"));
    call << interface << name;
    const QDBusMessage reply = QDBusConnection::sessionBus().call(call, QDBus::Block, kCallTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return {};
    return reply.arguments().constFirst().value<QDBusVariant>().variant();
}

std::optional<double> GetDouble(const std::string& sysName, const QString& name) {
    const QVariant value = GetProperty(DevicePath(sysName), kDeviceInterface, name);
    if (value.typeId() != QMetaType::Double)
        return std::nullopt;
    return value.toDouble();
}

void SetDouble(const std::string& sysName, const QString& name, double value) {
    QDBusMessage call =
        QDBusMessage::createMethodCall(kService, DevicePath(sysName), kProperties, QStringLiteral("Set"));
    call << kDeviceInterface << name << QVariant::fromValue(QDBusVariant(value));
    QDBusConnection::sessionBus().call(call, QDBus::Block, kCallTimeoutMs);
}

} // namespace

double KWinPointerSettings::ScrollFactorForLines(int lines) {
    return std::clamp(lines, 1, kMaxWheelLines) / kLinesPerScrollFactor;
}

int KWinPointerSettings::LinesForScrollFactor(double factor) {
    if (std::isnan(factor))
        return static_cast<int>(kLinesPerScrollFactor);
    const double lines = std::clamp(factor * kLinesPerScrollFactor, 1.0, double{kMaxWheelLines});
    return static_cast<int>(std::lround(lines));
}

std::vector<std::string> KWinPointerSettings::PointerDevices() const {
    std::vector<std::string> devices;
    const QStringList names =
        GetProperty(kManagerPath, kManagerInterface, QStringLiteral("devicesSysNames")).toStringList();
    for (const QString& name : names) {
        if (!IsPathElement(name))
            continue;
        const QVariant pointer =
            GetProperty(kDevicePathPrefix + name, kDeviceInterface, QStringLiteral("pointer"));
        if (pointer.typeId() == QMetaType::Bool && pointer.toBool())
            devices.push_back(name.toStdString());
    }
    return devices;
}

std::optional<int> KWinPointerSettings::PointerSpeed() {
    for (const std::string& device : PointerDevices())
        if (auto accel = GetDouble(device, QStringLiteral("pointerAcceleration")))
            return PointerSpeedForAccel(*accel);
    return std::nullopt;
}

void KWinPointerSettings::SetPointerSpeed(int speed) {
    for (const std::string& device : PointerDevices())
        SetDouble(device, QStringLiteral("pointerAcceleration"), AccelForPointerSpeed(speed));
}

std::optional<int> KWinPointerSettings::WheelLines() {
    for (const std::string& device : PointerDevices())
        if (auto factor = GetDouble(device, QStringLiteral("scrollFactor")))
            return LinesForScrollFactor(*factor);
    return std::nullopt;
}

void KWinPointerSettings::SetWheelLines(int lines) {
    for (const std::string& device : PointerDevices()) {
        if (!desktopScrollFactors_.contains(device)) {
            const auto factor = GetDouble(device, QStringLiteral("scrollFactor"));
            if (!factor)
                continue; // a factor that cannot be read is left alone
            desktopScrollFactors_.emplace(device, *factor);
        }
        SetDouble(device, QStringLiteral("scrollFactor"), ScrollFactorForLines(lines));
    }
}

void KWinPointerSettings::RestoreWheelLines() {
    for (const auto& [device, factor] : desktopScrollFactors_)
        SetDouble(device, QStringLiteral("scrollFactor"), factor);
    desktopScrollFactors_.clear();
}
