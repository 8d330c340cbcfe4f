#include "app/DeviceNotices.h"

#include <QCoreApplication>
#include <QMetaObject>

#include "app/Startup.h"
#include "device/DeviceDiscovery.h"
#include "device/PlaybackWorkers.h"
#include "program/ProgramState.h"

void OnDeviceNotice(AppContext& ctx, HidNoticeKind kind, const std::string& path) {
    if (!IsMouseInterfacePath(ctx.state.device, path))
        return;
    switch (kind) {
    case HidNoticeKind::Arrival:
        // Nothing is sent and nothing repainted; the program only learns
        // that the mouse is there again. The mouse is marked absent only
        // between its removal and the end of the program, so this search
        // never keeps the program alive.
        if (!ctx.state.device.devicePresent) {
            ctx.state.device.devicePresent = FindMouse(ctx.state.device, ctx.hid);
            if (ctx.workers)
                ctx.workers->HandlesChanged();
        }
        break;
    case HidNoticeKind::Removal:
        ctx.state.device.devicePresent = false;
        if (!ctx.ended) // one orderly end, however many interfaces go
            ExitDriver(ctx);
        break;
    }
}

void WatchDeviceNotices(AppContext& ctx) {
    QCoreApplication* app = QCoreApplication::instance();
    ctx.hid.SetNoticeHandler([&ctx, app](HidNoticeKind kind, const std::string& path) {
        QMetaObject::invokeMethod(
            app, [&ctx, kind, path] { OnDeviceNotice(ctx, kind, path); }, Qt::QueuedConnection);
    });
}
