// A stand-in for KWin's input devices on the session bus: owns org.kde.KWin,
// lists the devices given on the command line and appends every property
// write to RECORD_FILE as "<sysName> <property> <value>". A touchpad is a
// pointer device too, as in KWin. A stuck KWin is this one stopped (SIGSTOP).
// Usage: fake_kwin RECORD_FILE SYSNAME:pointer|touchpad|other:ACCELERATION:SCROLL_FACTOR...
#include <QCoreApplication>
#include <QDBusConnection>
#include <QFile>
#include <QObject>
#include <QStringList>

#include <cstdio>
#include <memory>
#include <vector>

// The devices share one Recorder by reference, so its lines stand in the order the writes came in,
// whichever device they were for.
class Recorder {
public:
    explicit Recorder(const QString& path) : file_(path) {
        // Append keeps the lines of an earlier run. A file that cannot be opened is reported on
        // stderr and the program still starts.
        if (!file_.open(QIODevice::Append | QIODevice::Text))
            std::fprintf(stderr, "fake_kwin: cannot open %s\n", qPrintable(path));
    }
    void Write(const QString& device, const char* property, double value) {
        // The number is written in Qt's default short form: 1.0 becomes "1" and 0.5 stays "0.5".
        file_.write(QStringLiteral("%1 %2 %3\n").arg(device, property).arg(value).toUtf8());
        // Flushed after each write, so a test can read the line while this process still runs or
        // is stopped.
        file_.flush();
    }

private:
    QFile file_;
};

// Qt serves the Q_PROPERTY entries under the interface named by Q_CLASSINFO. Those without WRITE
// are read-only on the bus.
class InputDevice : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.KWin.InputDevice")
    Q_PROPERTY(QString sysName READ sysName)
    Q_PROPERTY(bool pointer READ pointer)
    Q_PROPERTY(bool touchpad READ touchpad)
    Q_PROPERTY(double pointerAcceleration READ pointerAcceleration WRITE setPointerAcceleration)
    Q_PROPERTY(double scrollFactor READ scrollFactor WRITE setScrollFactor)
public:
    // The starting values go straight into the fields, past the setters, so the record holds later
    // writes alone.
    InputDevice(Recorder& recorder, QString sysName, bool pointer, bool touchpad, double accel, double scroll)
        : recorder_(recorder), sysName_(std::move(sysName)), pointer_(pointer), touchpad_(touchpad),
          accel_(accel), scroll_(scroll) {}
    QString sysName() const { return sysName_; }
    bool pointer() const { return pointer_; }
    bool touchpad() const { return touchpad_; }
    double pointerAcceleration() const { return accel_; }
    // Stores the value as it comes, with no clamping, and records it even when it equals the old
    // one.
    void setPointerAcceleration(double value) {
        accel_ = value;
        recorder_.Write(sysName_, "pointerAcceleration", value);
    }
    double scrollFactor() const { return scroll_; }
    void setScrollFactor(double value) {
        scroll_ = value;
        recorder_.Write(sysName_, "scrollFactor", value);
    }

private:
    // Not owned. main declares the recorder before the devices, so it is destroyed after them.
    Recorder& recorder_;
    QString sysName_;
    bool pointer_, touchpad_;
    double accel_, scroll_;
};

class InputDeviceManager : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.KWin.InputDeviceManager")
    Q_PROPERTY(QStringList devicesSysNames READ devicesSysNames)
public:
    explicit InputDeviceManager(QStringList names) : names_(std::move(names)) {}
    QStringList devicesSysNames() const { return names_; }

private:
    QStringList names_;
};

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: fake_kwin RECORD_FILE SYSNAME:pointer|touchpad|other:ACCEL:SCROLL...\n");
        return 2;
    }
    Recorder recorder(args[1]);
    QDBusConnection bus = QDBusConnection::sessionBus();
    // The bus is given plain pointers to the devices, and unique_ptr keeps their addresses fixed
    // while the vector grows.
    std::vector<std::unique_ptr<InputDevice>> devices;
    QStringList names;
    for (qsizetype i = 2; i < args.size(); ++i) {
        // "event5:touchpad:-0.2:0.5" gives a device with pointer and touchpad both true,
        // acceleration -0.2 and scroll factor 0.5. A number that cannot be parsed becomes 0.
        const QStringList f = args[i].split(u':');
        if (f.size() != 4)
            return 2;
        const bool touchpad = f[1] == u"touchpad";
        devices.push_back(std::make_unique<InputDevice>(recorder, f[0], f[1] == u"pointer" || touchpad,
                                                        touchpad, f[2].toDouble(), f[3].toDouble()));
        names << f[0];
        bus.registerObject(QStringLiteral("/org/kde/KWin/InputDevice/") + f[0], devices.back().get(),
                           QDBusConnection::ExportAllProperties);
    }
    // Built after the loop because it takes its own copy of the finished list of names.
    InputDeviceManager manager(names);
    bus.registerObject(QStringLiteral("/org/kde/KWin"), &manager, QDBusConnection::ExportAllProperties);
    // The name last: whoever waits for it finds the devices in place.
    if (!bus.registerService(QStringLiteral("org.kde.KWin")))
        return 1;
    return app.exec();
}

#include "fake_kwin.moc"
