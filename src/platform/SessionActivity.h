#pragma once
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <functional>

// Whether the user's login session holds its seat, from logind
// (org.freedesktop.login1 on the system bus). When another user's session
// takes the seat (fast user switching), udev gives that user the mouse's
// nodes, but handles already open stay open: the program must let go of
// the mouse while its session is not the active one, and take it back when
// it is again.
class SessionActivity : public QObject {
    Q_OBJECT
public:
    explicit SessionActivity(QObject* parent = nullptr);

    // Finds the session (XDG_SESSION_ID, else logind's "auto": the caller's
    // session or the user's graphical one) and follows its Active property.
    // Asynchronous: nothing here waits on the bus. `known` runs once, when
    // Active is first known or it is clear that there is nothing to follow.
    void Follow(std::function<void()> known);

    // True until logind says otherwise; without logind, always.
    bool Active() const { return active_; }

signals:
    void ActiveChanged(bool active);

private slots:
    void OnPropertiesChanged(const QString& interface, const QVariantMap& changed,
                             const QStringList& invalidated);

private:
    void LookUp(const QString& sessionId, bool lastTry);
    void Watch(const QString& sessionPath);
    void ReadActive();
    void Set(bool active);
    void Known();

    std::function<void()> known_;
    QString sessionPath_;
    bool active_ = true;
};
