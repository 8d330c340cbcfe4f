#include "app/InstanceCommands.h"

#include <QApplication>

#include "app/CQOR_ZIrudaDlg.h"
#include "app/Startup.h"
#include "device/hid/HidServices.h"
#include "program/ProgramState.h"

namespace {

InstanceAnswer Done() {
    return {true, {}};
}
InstanceAnswer Refused(std::string reason) {
    return {false, std::move(reason)};
}

constexpr const char* kNoMouse = "no mouse: plug the mouse in";

InstanceAnswer ChooseProfile(AppContext& ctx, CQOR_ZIrudaDlg& window, int number) {
    if (number < 1 || number > kProfileCount)
        return Refused("invalid profile number " + std::to_string(number) + ": give 1 to 5");
    const DeviceState& device = ctx.state.device;
    // A profile that cannot reach the mouse is not applied: the caller
    // would take the files written for the mouse following them.
    if (!device.devicePresent)
        return Refused(kNoMouse);
    if (device.writeHandle.load() == kNoHandle)
        return Refused("no mouse: the mouse may not be opened (is the udev rule installed?)");
    switch (window.SelectAndApplyProfile(number)) {
    case PointerModel::ProfileChoice::Applied:
        return Done();
    case PointerModel::ProfileChoice::NotConfirmed:
        return Refused("profile " + std::to_string(number) +
                       " gives no button the left click and was not confirmed");
    case PointerModel::ProfileChoice::Refused:
        break;
    }
    return Refused("the program did not take the command now (a recording or a question is open)");
}

} // namespace

InstanceAnswer StartEndedEarlyAnswer(const AppContext& ctx) {
    if (ctx.startProfile == 0)
        return Done();
    if (ctx.noMouseAtStart)
        return Refused(kNoMouse);
    return Refused("the program ended before it could do it");
}

bool UserExitDriver(AppContext& ctx) {
    if (ctx.window && !ctx.window->BeforeCommand(UserCommand::ExitDriver))
        return false;
    ExitDriver(ctx);
    return true;
}

InstanceAnswer RunInstanceRequest(AppContext& ctx, const InstanceRequest& request) {
    if (ctx.ended || !ctx.window)
        return Refused("the program is ending");
    // A dialog, question or menu of the program holds the pointer: a click
    // could not reach the window now, and the command would change what the
    // dialog is about under it.
    if (request.kind != RequestKind::Show &&
        (QApplication::activeModalWidget() || QApplication::activePopupWidget()))
        return Refused("a dialog of the program is open: answer it first");
    switch (request.kind) {
    case RequestKind::Show:
        ctx.window->ShowRestored();
        return Done();
    case RequestKind::Quit:
        return UserExitDriver(ctx) ? Done() : Refused("Exit Driver was cancelled");
    case RequestKind::Profile:
        return ChooseProfile(ctx, *ctx.window, request.profile);
    }
    return Refused("unknown request");
}
