/*
 * Keeps one boolean, active_, current through a chain of asynchronous bus calls. Follow picks a
 * session id, LookUp turns it into an object path, Watch subscribes to that object and ReadActive
 * fetches the first value. Later changes arrive in OnPropertiesChanged. Both routes end in Set,
 * which signals real changes only; a chain that breaks off early ends in Known with active_
 * untouched.
 */
#include "platform/SessionActivity.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <utility>

namespace {

const QString kService = QStringLiteral("org.freedesktop.login1");
const QString kManagerPath = QStringLiteral("/org/freedesktop/login1");
const QString kManager = QStringLiteral("org.freedesktop.login1.Manager");
const QString kSession = QStringLiteral("org.freedesktop.login1.Session");
const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");

// Calls `method` and hands its reply to `done` on this thread, when it comes.
template <typename Reply, typename Done>
void CallAsync(QObject* owner, const QDBusMessage& call, Done done) {
    // The watcher is the owner's child: if the owner dies first, the watcher goes too and `done`,
    // which captures the owner, never runs.
    auto* watcher = new QDBusPendingCallWatcher(QDBusConnection::systemBus().asyncCall(call), owner);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, owner,
                     [watcher, done](QDBusPendingCallWatcher*) {
                         // Deferred, because the watcher is still emitting its signal and the next
                         // line reads the reply from it.
                         watcher->deleteLater();
                         done(QDBusPendingReply<Reply>(*watcher));
                     });
}

} // namespace

SessionActivity::SessionActivity(QObject* parent) : QObject(parent) {}

void SessionActivity::Follow(std::function<void()> known) {
    known_ = std::move(known);
    // On this path the callback runs before Follow returns; otherwise a later reply triggers it.
    if (!QDBusConnection::systemBus().isConnected()) {
        Known(); // no system bus: the session counts as active
        return;
    }
    const QString fromEnvironment = qEnvironmentVariable("XDG_SESSION_ID");
    if (fromEnvironment.isEmpty())
        LookUp(QStringLiteral("auto"), true);
    else
        LookUp(fromEnvironment, false);
}

void SessionActivity::LookUp(const QString& sessionId, bool lastTry) {
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kManagerPath, kManager,
                                                       QStringLiteral("GetSession"));
    call << sessionId;
    // An id from the environment that logind rejects gets one more try with "auto"; lastTry keeps
    // that second failure from looping.
    CallAsync<QDBusObjectPath>(this, call, [this, lastTry](const QDBusPendingReply<QDBusObjectPath>& reply) {
        if (reply.isValid())
            Watch(reply.value().path());
        else if (!lastTry)
            LookUp(QStringLiteral("auto"), true);
        else
            Known(); // no session logind knows of: nothing to follow
    });
}

void SessionActivity::Watch(const QString& sessionPath) {
    sessionPath_ = sessionPath;
    // Subscribed before the first read, so a change between the two is not lost.
    QDBusConnection::systemBus().connect(
        kService, sessionPath_, kProperties, QStringLiteral("PropertiesChanged"), this,
        SLOT(OnPropertiesChanged(QString, QVariantMap, QStringList)));
    ReadActive();
}

void SessionActivity::ReadActive() {
    QDBusMessage call =
        QDBusMessage::createMethodCall(kService, sessionPath_, kProperties, QStringLiteral("Get"));
    call << kSession << QStringLiteral("Active");
    // Set comes before Known, so the callback already sees the value just read. A failed read
    // keeps the old value and still reports.
    CallAsync<QDBusVariant>(this, call, [this](const QDBusPendingReply<QDBusVariant>& reply) {
        if (reply.isValid())
            Set(reply.value().variant().toBool());
        Known();
    });
}

void SessionActivity::OnPropertiesChanged(const QString& interface, const QVariantMap& changed,
                                          const QStringList& invalidated) {
    if (interface != kSession)
        return;
    // The signal may carry the new value or only name the property as invalidated, which calls for
    // a fresh read.
    if (const auto it = changed.find(QStringLiteral("Active")); it != changed.end())
        Set(it->toBool());
    else if (invalidated.contains(QStringLiteral("Active")))
        ReadActive();
}

void SessionActivity::Known() {
    // Emptied before the call, so the re-reads that end here later find nothing to run.
    if (auto known = std::exchange(known_, nullptr))
        known();
}

void SessionActivity::Set(bool active) {
    if (active == active_)
        return;
    active_ = active;
    emit ActiveChanged(active);
}
