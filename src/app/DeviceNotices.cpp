#include "app/DeviceNotices.h"

#include <QCoreApplication>
#include <QMetaObject>

#include "app/CQOR_ZIrudaDlg.h"
#include "app/Startup.h"
#include "device/DeviceDiscovery.h"
#include "device/FeatureReport.h"
#include "device/PlaybackWorkers.h"
#include "platform/SessionActivity.h"
#include "program/ProgramState.h"

void OnDeviceNotice(AppContext& ctx, HidNoticeKind kind, const std::string& path) {
    if (!IsMouseInterfacePath(ctx.state.device, path))
        return;
    switch (kind) {
    case HidNoticeKind::Arrival:
        // Nothing is sent and nothing repainted; the program only learns
        // that the mouse is there again, and opens it when no handle is open
        // (its nodes could not be opened before). The mouse is marked absent
        // only between its removal and the end of the program, so this
        // search never keeps the program alive.
        if (!ctx.ended && (!ctx.session || ctx.session->Active()) &&
            (!ctx.state.device.devicePresent || !HandlesOpen(ctx.state.device))) {
            ctx.state.device.devicePresent = FindMouse(ctx.state.device, ctx.hid);
            if (ctx.workers)
                ctx.workers->HandlesChanged();
        }
        break;
    case HidNoticeKind::Removal:
        ctx.state.device.devicePresent = false;
        ExitDriver(ctx); // one orderly end, however many interfaces go
        break;
    }
}

void OnSessionActivity(AppContext& ctx, bool active) {
    if (ctx.ended)
        return;
    DeviceState& d = ctx.state.device;
    if (!active) {
        // What a macro holds is let go first: it would go on in the other
        // user's session.
        d.stopRequested.store(true, std::memory_order_release);
        ReleaseAll(d, ctx.hid);
        CloseMouse(d, ctx.hid);
    } else if (d.devicePresent) {
        FindMouse(d, ctx.hid);
    }
    if (ctx.workers)
        ctx.workers->HandlesChanged();
    if (active)
        TellIfTheUdevRuleIsMissing(ctx);
}

void WatchDeviceNotices(AppContext& ctx) {
    // A notice still queued when the window goes is dropped with it.
    QObject* receiver = ctx.window ? static_cast<QObject*>(ctx.window) : QCoreApplication::instance();
    ctx.hid.SetNoticeHandler([&ctx, receiver](HidNoticeKind kind, const std::string& path) {
        QMetaObject::invokeMethod(
            receiver, [&ctx, kind, path] { OnDeviceNotice(ctx, kind, path); }, Qt::QueuedConnection);
    });
}
