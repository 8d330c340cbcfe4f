// The fuzz input is a stream of input reports as the mouse could send them,
// each classified by the listener; now and then playback serves the request
// as it does (both flags cleared). Byte 0 chooses the macro mode; then each
// report is a length byte (bit 7: serve before this report, the rest its
// length) and that many bytes. Whatever arrives, the request flags must stay
// consistent and the listener's answer must say what it changed.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "device/InputListener.h"
#include "program/ProgramState.h"

namespace {

void Check(bool ok) {
    if (!ok)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    ProgramState state;
    DeviceState& d = state.device;
    state.profile.MACRO_MODE2 = data[0] & 1;
    for (std::size_t at = 1; at < size;) {
        const uint8_t head = data[at++];
        if (head & 0x80) { // playback has served the request
            d.playRequested.store(false);
            d.stopRequested.store(false);
        }
        const std::size_t length = std::min<std::size_t>(head & 0x7F, size - at);
        const std::span<const uint8_t> report(data + at, length);
        at += length;

        const bool pendingBefore = d.playRequested.load();
        const bool stopBefore = d.stopRequested.load();
        const uint8_t codeBefore = d.triggerCode.load();
        const ListenerRequest request =
            HandleInputReport(state.device, state.profile.MACRO_MODE2, report);
        const bool pending = d.playRequested.load();
        const bool stop = d.stopRequested.load();

        // A stop only ever belongs to a request that is pending.
        Check(!stop || pending);
        switch (request) {
        case ListenerRequest::Play:
            // A new request: a button press, with its code, while none was pending.
            Check(!pendingBefore && pending && !stop);
            Check(report.size() >= 3 && report[0] == kInputReportId && report[1] > kButtonEventBase &&
                  report[2] != kButtonReleased);
            Check(d.triggerCode.load() == report[1] && d.triggerValue.load() == report[2]);
            break;
        case ListenerRequest::Stop:
            Check(pendingBefore && pending && stop);
            Check(report.size() >= 3 && report[0] == kInputReportId);
            break;
        case ListenerRequest::None:
            Check(pending == pendingBefore && stop == stopBefore && d.triggerCode.load() == codeBefore);
            break;
        }
        // Reports too short to carry an event, or of another id, change nothing.
        if (report.size() < 3 || report[0] != kInputReportId)
            Check(request == ListenerRequest::None);
    }
    return 0;
}
