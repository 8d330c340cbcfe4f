#include "platform/KWinPointerSettings.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QStringList>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/PointerSpeedScale.h"

namespace {

const QString kService = QStringLiteral("org.kde.KWin");
const QString kManagerPath = QStringLiteral("/org/kde/KWin");
const QString kManagerInterface = QStringLiteral("org.kde.KWin.InputDeviceManager");
const QString kDevicePathPrefix = QStringLiteral("/org/kde/KWin/InputDevice/");
const QString kDeviceInterface = QStringLiteral("org.kde.KWin.InputDevice");
const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");
constexpr const char* kAcceleration = "pointerAcceleration";
constexpr const char* kScrollFactor = "scrollFactor";
constexpr double kLinesPerScrollFactor = 3.0;
constexpr int kMaxWheelLines = 255; // the profile's lines are a byte
// A compositor that does not answer holds up only the calls queued after
// this one, each for at most this long.
constexpr int kCallTimeoutMs = 2000;
// How long a read waits for the first picture of the devices: the window
// may wait that long once, while KWin has never answered.
constexpr auto kFirstReadWait = std::chrono::milliseconds(500);
// How long the end waits for the settings to reach KWin.
constexpr auto kFlushWait = std::chrono::milliseconds(3000);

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

bool GetBool(const std::string& sysName, const char* name) {
    const QVariant value = GetProperty(DevicePath(sysName), kDeviceInterface, QString::fromLatin1(name));
    return value.typeId() == QMetaType::Bool && value.toBool();
}

std::optional<double> GetDouble(const std::string& sysName, const char* name) {
    const QVariant value = GetProperty(DevicePath(sysName), kDeviceInterface, QString::fromLatin1(name));
    if (value.typeId() != QMetaType::Double)
        return std::nullopt;
    return value.toDouble();
}

void SetDouble(const std::string& sysName, const std::string& name, double value) {
    QDBusMessage call =
        QDBusMessage::createMethodCall(kService, DevicePath(sysName), kProperties, QStringLiteral("Set"));
    call << kDeviceInterface << QString::fromStdString(name) << QVariant::fromValue(QDBusVariant(value));
    QDBusConnection::sessionBus().call(call, QDBus::Block, kCallTimeoutMs);
}

std::string Key(const std::string& sysName, const char* property) {
    return sysName + "/" + property;
}

// "<sysName>/<property>" of a property this class writes, split; nothing
// for any other key.
std::optional<std::pair<std::string, std::string>> SplitKey(const std::string& key) {
    const std::size_t slash = key.find('/');
    if (slash == std::string::npos)
        return std::nullopt;
    std::string device = key.substr(0, slash), property = key.substr(slash + 1);
    if (!IsPathElement(QString::fromStdString(device)) || (property != kAcceleration && property != kScrollFactor))
        return std::nullopt;
    return std::pair{std::move(device), std::move(property)};
}

struct Write {
    std::string device, property;
    double value;
};

} // namespace

struct KWinPointerSettings::Worker {
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<std::function<void()>> jobs;
    bool busy = false;
    std::atomic<bool> stopping{false};
    // The picture of KWin's devices: pointer devices that are not touchpads,
    // and their values as read, with this program's writes since.
    bool pictureTaken = false; // a read has ended with an answer
    bool readPending = false;
    bool waitedForRead = false; // the window waits for KWin once at most
    std::vector<std::string> devices;
    DesktopValues values;
    std::thread thread;

    Worker() { thread = std::thread([this] { Run(); }); }
    ~Worker() {
        {
            std::lock_guard lock(mutex);
            stopping = true;
            jobs.clear();
        }
        changed.notify_all();
        thread.join();
    }

    void Run() {
        for (;;) {
            std::function<void()> job;
            {
                std::unique_lock lock(mutex);
                busy = false;
                changed.notify_all();
                changed.wait(lock, [this] { return stopping || !jobs.empty(); });
                if (stopping)
                    return;
                job = std::move(jobs.front());
                jobs.pop_front();
                busy = true;
            }
            job();
        }
    }

    void Post(std::function<void()> job) {
        {
            std::lock_guard lock(mutex);
            jobs.push_back(std::move(job));
        }
        changed.notify_all();
    }

    // Asks KWin for the picture; `mutex` held.
    void PostRead() {
        readPending = true;
        jobs.push_back([this] { ReadPicture(); });
        changed.notify_all();
    }

    void ReadPicture() {
        std::vector<std::string> found;
        DesktopValues read;
        const QVariant names = GetProperty(kManagerPath, kManagerInterface, QStringLiteral("devicesSysNames"));
        for (const QString& name : names.toStringList()) {
            if (stopping || !IsPathElement(name))
                continue;
            const std::string device = name.toStdString();
            if (!GetBool(device, "pointer") || GetBool(device, "touchpad"))
                continue;
            found.push_back(device);
            for (const char* property : {kAcceleration, kScrollFactor})
                if (auto value = GetDouble(device, property))
                    read.emplace(Key(device, property), *value);
        }
        std::lock_guard lock(mutex);
        readPending = false;
        if (names.isValid()) {
            pictureTaken = true;
            devices = std::move(found);
            // Writes asked for while the read ran are newer than what it saw.
            for (const auto& [key, value] : values)
                read[key] = value;
            values = std::move(read);
        }
        changed.notify_all();
    }

    // Under `mutex`: whether the picture is there; the first read waits a
    // short while for it. Without an answer from KWin a read is asked for
    // again, never waited for, so a KWin that comes up later is found by a
    // later apply.
    bool HavePicture(std::unique_lock<std::mutex>& lock) {
        if (!pictureTaken && !readPending)
            PostRead();
        if (!pictureTaken && !waitedForRead) {
            waitedForRead = true;
            changed.wait_for(lock, kFirstReadWait, [this] { return pictureTaken || !readPending; });
        }
        return pictureTaken;
    }

    std::optional<double> FirstValue(const char* property) {
        std::unique_lock lock(mutex);
        if (!HavePicture(lock))
            return std::nullopt;
        for (const std::string& device : devices)
            if (auto it = values.find(Key(device, property)); it != values.end())
                return it->second;
        return std::nullopt;
    }

    // Every device of the picture gets the value, in the order asked.
    void SetAll(const char* property, double value) {
        std::unique_lock lock(mutex);
        if (!HavePicture(lock))
            return;
        std::vector<Write> writes;
        for (const std::string& device : devices) {
            values[Key(device, property)] = value;
            writes.push_back({device, property, value});
        }
        PostWrites(std::move(writes));
    }

    // `mutex` held.
    void PostWrites(std::vector<Write> writes) {
        if (writes.empty())
            return;
        jobs.push_back([this, writes = std::move(writes)] {
            for (const Write& w : writes)
                if (!stopping)
                    SetDouble(w.device, w.property, w.value);
        });
        changed.notify_all();
    }
};

KWinPointerSettings::KWinPointerSettings() : worker_(std::make_unique<Worker>()) {
    std::lock_guard lock(worker_->mutex);
    worker_->PostRead();
}

KWinPointerSettings::~KWinPointerSettings() = default;

double KWinPointerSettings::ScrollFactorForLines(int lines) {
    return std::clamp(lines, 1, kMaxWheelLines) / kLinesPerScrollFactor;
}

int KWinPointerSettings::LinesForScrollFactor(double factor) {
    if (std::isnan(factor))
        return static_cast<int>(kLinesPerScrollFactor);
    const double lines = std::clamp(factor * kLinesPerScrollFactor, 1.0, double{kMaxWheelLines});
    return static_cast<int>(std::lround(lines));
}

std::optional<int> KWinPointerSettings::PointerSpeed() {
    if (auto accel = worker_->FirstValue(kAcceleration))
        return PointerSpeedForAccel(*accel);
    return std::nullopt;
}

void KWinPointerSettings::SetPointerSpeed(int speed) {
    worker_->SetAll(kAcceleration, AccelForPointerSpeed(speed));
}

std::optional<int> KWinPointerSettings::WheelLines() {
    if (auto factor = worker_->FirstValue(kScrollFactor))
        return LinesForScrollFactor(*factor);
    return std::nullopt;
}

void KWinPointerSettings::SetWheelLines(int lines) {
    worker_->SetAll(kScrollFactor, ScrollFactorForLines(lines));
}

DesktopValues KWinPointerSettings::ReadDesktopValues(PointerSetting setting) {
    const std::string property = setting == PointerSetting::Speed ? kAcceleration : kScrollFactor;
    std::unique_lock lock(worker_->mutex);
    DesktopValues found;
    if (!worker_->HavePicture(lock))
        return found;
    for (const std::string& device : worker_->devices)
        if (auto it = worker_->values.find(device + "/" + property); it != worker_->values.end())
            found.insert(*it);
    return found;
}

void KWinPointerSettings::WriteDesktopValues(const DesktopValues& values) {
    std::vector<Write> writes;
    std::lock_guard lock(worker_->mutex);
    for (const auto& [key, value] : values)
        if (auto split = SplitKey(key)) {
            worker_->values[key] = value;
            writes.push_back({split->first, split->second, value});
        }
    worker_->PostWrites(std::move(writes));
}

bool KWinPointerSettings::Flush() {
    std::unique_lock lock(worker_->mutex);
    return worker_->changed.wait_for(lock, kFlushWait,
                                     [this] { return worker_->jobs.empty() && !worker_->busy; });
}
