// A stand-in for logind on a private bus (the program looks for it on the
// system bus: point DBUS_SYSTEM_BUS_ADDRESS at the private one). Owns
// org.freedesktop.login1 with one session, c1, which every GetSession call
// names; its Active property starts as given and follows the lines written
// to CONTROL_FIFO ("active" or "inactive"), announced with PropertiesChanged
// as logind does.
// Usage: fake_logind CONTROL_FIFO active|inactive
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QObject>
#include <QSocketNotifier>
#include <QVariantMap>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <string>

namespace {
const QString kSessionPath = QStringLiteral("/org/freedesktop/login1/session/c1");
} // namespace

class Session : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.login1.Session")
    Q_PROPERTY(bool Active READ Active)
public:
    explicit Session(bool active) : active_(active) {}
    bool Active() const { return active_; }
    void Set(bool active) {
        if (active == active_)
            return;
        active_ = active;
        QDBusMessage changed = QDBusMessage::createSignal(
            kSessionPath, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("PropertiesChanged"));
        changed << QStringLiteral("org.freedesktop.login1.Session")
                << QVariantMap{{QStringLiteral("Active"), active}} << QStringList{};
        QDBusConnection::systemBus().send(changed);
        std::printf("%s\n", active ? "active" : "inactive");
        std::fflush(stdout);
    }

private:
    bool active_;
};

class Manager : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.login1.Manager")
public slots:
    QDBusObjectPath GetSession(const QString&) { return QDBusObjectPath(kSessionPath); }
};

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: fake_logind CONTROL_FIFO active|inactive\n");
        return 2;
    }
    // Open for reading and writing: the FIFO never reaches its end between writers.
    const int fifo = ::open(argv[1], O_RDWR | O_CLOEXEC);
    if (fifo < 0)
        return 2;
    Session session(std::string(argv[2]) == "active");
    Manager manager;
    QDBusConnection bus = QDBusConnection::systemBus();
    bus.registerObject(kSessionPath, &session, QDBusConnection::ExportAllProperties);
    bus.registerObject(QStringLiteral("/org/freedesktop/login1"), &manager, QDBusConnection::ExportAllSlots);
    // The name last: whoever waits for it finds the objects in place.
    if (!bus.registerService(QStringLiteral("org.freedesktop.login1")))
        return 1;
    std::string pending;
    QSocketNotifier readable(fifo, QSocketNotifier::Read);
    QObject::connect(&readable, &QSocketNotifier::activated, [&] {
        char chunk[64];
        const ssize_t n = ::read(fifo, chunk, sizeof chunk);
        if (n <= 0)
            return;
        pending.append(chunk, static_cast<std::size_t>(n));
        for (std::size_t eol; (eol = pending.find('\n')) != std::string::npos;) {
            const std::string line = pending.substr(0, eol);
            pending.erase(0, eol + 1);
            if (line == "active" || line == "inactive")
                session.Set(line == "active");
        }
    });
    return app.exec();
}

#include "fake_logind.moc"
