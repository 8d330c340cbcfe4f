// Pointer and keyboard input injected into a headless compositor, as a user
// at the desk would give it, and pictures of its output where the compositor
// passes them through a file descriptor.
//   desktop_input mutter   through mutter's RemoteDesktop session, joined to
//                          a ScreenCast of the monitor (absolute motion is
//                          given in that stream's coordinates)
//   desktop_input kwin     through KWin's fake input Wayland protocol
// Commands, one a line on standard input, each answered by one line
// "done COMMAND" (or "error COMMAND: WHY") on standard output once the
// compositor has taken it:
//   move X Y      the pointer to X, Y of the output (logical pixels)
//   press|release the left button
//   key CODE      press and release of a key; CODE is the evdev key code
//   keydown CODE | keyup CODE
//   shot FILE     (kwin) the whole output as a PNG, through ScreenShot2
//   quit          ends the session (also at end of input)
// "ready" comes first, once the session is set up.
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QDBusUnixFileDescriptor>
#include <QImage>
#include <QVariantMap>

#include <fcntl.h>
#include <unistd.h>
#include <wayland-client.h>

#include <cstdio>
#include <cstring>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>

#include "fake-input-client-protocol.h"

namespace {

constexpr uint32_t kLeftButton = 0x110; // BTN_LEFT

class Backend {
public:
    virtual ~Backend() = default;
    // Each returns an empty string on success, or why it failed.
    virtual std::string Move(double x, double y) = 0;
    virtual std::string Button(bool down) = 0;
    virtual std::string Key(uint32_t code, bool down) = 0;
    virtual std::string Shot(const std::string&) { return "no pictures on this compositor"; }
};

// mutter: the RemoteDesktop session lives as long as this client's bus
// connection, so one process holds it for the whole test.
class Mutter final : public Backend {
public:
    std::string Open() {
        auto bus = QDBusConnection::sessionBus();
        QDBusInterface desktop("org.gnome.Mutter.RemoteDesktop", "/org/gnome/Mutter/RemoteDesktop",
                               "org.gnome.Mutter.RemoteDesktop", bus);
        QDBusReply<QDBusObjectPath> session = desktop.call("CreateSession");
        if (!session.isValid())
            return "RemoteDesktop.CreateSession: " + session.error().message().toStdString();
        session_ = std::make_unique<QDBusInterface>("org.gnome.Mutter.RemoteDesktop",
                                                    session.value().path(),
                                                    "org.gnome.Mutter.RemoteDesktop.Session", bus);
        const QString id = session_->property("SessionId").toString();
        if (id.isEmpty())
            return "the RemoteDesktop session has no id";
        QDBusInterface cast("org.gnome.Mutter.ScreenCast", "/org/gnome/Mutter/ScreenCast",
                            "org.gnome.Mutter.ScreenCast", bus);
        QDBusReply<QDBusObjectPath> castSession =
            cast.call("CreateSession", QVariantMap{{"remote-desktop-session-id", id}});
        if (!castSession.isValid())
            return "ScreenCast.CreateSession: " + castSession.error().message().toStdString();
        QDBusInterface castCalls("org.gnome.Mutter.ScreenCast", castSession.value().path(),
                                 "org.gnome.Mutter.ScreenCast.Session", bus);
        // An empty connector: the primary monitor.
        QDBusReply<QDBusObjectPath> stream =
            castCalls.call("RecordMonitor", QString(), QVariantMap{});
        if (!stream.isValid())
            return "ScreenCast.RecordMonitor: " + stream.error().message().toStdString();
        stream_ = stream.value().path();
        QDBusMessage started = session_->call("Start");
        if (started.type() == QDBusMessage::ErrorMessage)
            return "RemoteDesktop.Start: " + started.errorMessage().toStdString();
        return {};
    }
    ~Mutter() override {
        if (session_)
            session_->call("Stop");
    }
    std::string Move(double x, double y) override {
        return Call("NotifyPointerMotionAbsolute", {stream_, x, y});
    }
    std::string Button(bool down) override {
        return Call("NotifyPointerButton", {static_cast<int>(kLeftButton), down});
    }
    std::string Key(uint32_t code, bool down) override {
        return Call("NotifyKeyboardKeycode", {code, down});
    }

private:
    std::string Call(const QString& method, const QList<QVariant>& args) {
        QDBusMessage reply = session_->callWithArgumentList(QDBus::Block, method, args);
        if (reply.type() == QDBusMessage::ErrorMessage)
            return method.toStdString() + ": " + reply.errorMessage().toStdString();
        return {};
    }
    std::unique_ptr<QDBusInterface> session_;
    QString stream_;
};

// KWin: the fake input protocol (KWin lifts its permission check when run
// with KWIN_WAYLAND_NO_PERMISSION_CHECKS=1).
class KWin final : public Backend {
public:
    std::string Open() {
        display_ = wl_display_connect(nullptr);
        if (!display_)
            return "no Wayland display";
        wl_registry* registry = wl_display_get_registry(display_);
        static const wl_registry_listener listener = {
            [](void* data, wl_registry* reg, uint32_t name, const char* interface,
               uint32_t version) {
                auto* self = static_cast<KWin*>(data);
                if (std::strcmp(interface, org_kde_kwin_fake_input_interface.name) == 0 &&
                    version >= 4)
                    self->input_ = static_cast<org_kde_kwin_fake_input*>(
                        wl_registry_bind(reg, name, &org_kde_kwin_fake_input_interface, 4));
            },
            [](void*, wl_registry*, uint32_t) {}};
        wl_registry_add_listener(registry, &listener, this);
        wl_display_roundtrip(display_);
        if (!input_)
            return "the compositor offers no org_kde_kwin_fake_input of version 4";
        org_kde_kwin_fake_input_authenticate(input_, "vornel tests",
                                             "end-to-end tests of the program");
        return Sync();
    }
    ~KWin() override {
        if (input_)
            org_kde_kwin_fake_input_destroy(input_);
        if (display_)
            wl_display_disconnect(display_);
    }
    std::string Move(double x, double y) override {
        org_kde_kwin_fake_input_pointer_motion_absolute(input_, wl_fixed_from_double(x),
                                                        wl_fixed_from_double(y));
        return Sync();
    }
    std::string Button(bool down) override {
        org_kde_kwin_fake_input_button(input_, kLeftButton, down ? 1 : 0);
        return Sync();
    }
    std::string Key(uint32_t code, bool down) override {
        org_kde_kwin_fake_input_keyboard_key(input_, code, down ? 1 : 0);
        return Sync();
    }
    // ScreenShot2 answers with the picture's size and format, then writes
    // its pixels into the pipe.
    std::string Shot(const std::string& file) override {
        int ends[2];
        if (pipe2(ends, O_CLOEXEC) != 0)
            return "no pipe";
        QDBusInterface shots("org.kde.KWin.ScreenShot2", "/org/kde/KWin/ScreenShot2",
                             "org.kde.KWin.ScreenShot2", QDBusConnection::sessionBus());
        QDBusMessage reply;
        {
            QDBusUnixFileDescriptor writeEnd(ends[1]);
            close(ends[1]);
            reply = shots.call("CaptureArea", 0, 0, 1280u, 800u, QVariantMap{},
                               QVariant::fromValue(writeEnd));
        }
        if (reply.type() == QDBusMessage::ErrorMessage || reply.arguments().isEmpty()) {
            close(ends[0]);
            return "ScreenShot2.CaptureArea: " + reply.errorMessage().toStdString();
        }
        const QVariantMap meta = qdbus_cast<QVariantMap>(reply.arguments().constFirst());
        const int width = meta.value("width").toInt(), height = meta.value("height").toInt();
        const int stride = meta.value("stride").toInt();
        const auto format = static_cast<QImage::Format>(meta.value("format").toInt());
        QByteArray pixels(static_cast<qsizetype>(stride) * height, Qt::Uninitialized);
        qsizetype got = 0;
        while (got < pixels.size()) {
            const ssize_t n =
                read(ends[0], pixels.data() + got, static_cast<size_t>(pixels.size() - got));
            if (n <= 0)
                break;
            got += n;
        }
        close(ends[0]);
        if (width <= 0 || height <= 0 || got != pixels.size())
            return "a short picture (" + std::to_string(got) + " bytes)";
        QImage image(reinterpret_cast<const uchar*>(pixels.constData()), width, height, stride,
                     format);
        if (!image.convertToFormat(QImage::Format_RGB32).save(QString::fromStdString(file), "PNG"))
            return "cannot write " + file;
        return {};
    }

private:
    std::string Sync() {
        if (wl_display_roundtrip(display_) < 0)
            return "the Wayland connection broke";
        return {};
    }
    wl_display* display_ = nullptr;
    org_kde_kwin_fake_input* input_ = nullptr;
};

std::string Run(Backend& backend, const std::string& line) {
    std::istringstream in(line);
    std::string verb;
    in >> verb;
    if (verb == "move") {
        double x = 0, y = 0;
        if (!(in >> x >> y))
            return "move X Y";
        return backend.Move(x, y);
    }
    if (verb == "press" || verb == "release")
        return backend.Button(verb == "press");
    if (verb == "key" || verb == "keydown" || verb == "keyup") {
        uint32_t code = 0;
        if (!(in >> code))
            return verb + " CODE";
        std::string why;
        if (verb != "keyup")
            why = backend.Key(code, true);
        if (why.empty() && verb != "keydown")
            why = backend.Key(code, false);
        return why;
    }
    if (verb == "shot") {
        std::string file;
        if (!(in >> file))
            return "shot FILE";
        return backend.Shot(file);
    }
    return "unknown command";
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2 || (std::strcmp(argv[1], "mutter") != 0 && std::strcmp(argv[1], "kwin") != 0)) {
        std::fprintf(stderr, "usage: desktop_input mutter|kwin < commands\n");
        return 2;
    }
    QCoreApplication app(argc, argv);
    std::unique_ptr<Backend> backend;
    std::string why;
    if (std::strcmp(argv[1], "mutter") == 0) {
        auto mutter = std::make_unique<Mutter>();
        why = mutter->Open();
        backend = std::move(mutter);
    } else {
        auto kwin = std::make_unique<KWin>();
        why = kwin->Open();
        backend = std::move(kwin);
    }
    if (!why.empty()) {
        std::printf("error start: %s\n", why.c_str());
        return 1;
    }
    std::printf("ready\n");
    std::fflush(stdout);
    std::string line;
    while (std::getline(std::cin, line)) {
        if (line == "quit")
            break;
        if (line.empty())
            continue;
        why = Run(*backend, line);
        QCoreApplication::processEvents();
        if (why.empty())
            std::printf("done %s\n", line.c_str());
        else
            std::printf("error %s: %s\n", line.c_str(), why.c_str());
        std::fflush(stdout);
    }
    return 0;
}
