/*
 * Simulates a mouse in memory behind the HidServices interface, so callers can open, send, read
 * and get notices without a device. Feature reports pass through SendFeatureReport to Decode,
 * which updates state_; PressButton and ReleaseButton consult that state and queue the input
 * reports that a blocked ReadInputReport hands out. mutex_ guards the mouse itself, noticeMutex_
 * the notice queue and its handler, and the two are never held together. Notices reach the handler
 * on noticeThread_, and only those raised after RegisterForNotices are queued.
 */
#include "device/hid/SimulatedMouse.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "state/Log.h"
#include "state/Text.h"

namespace {

constexpr uint16_t kVendorId = 0x18F8;
constexpr uint16_t kProductId = 0x1286;
constexpr uint8_t kFeatureId = 0x07;
constexpr uint8_t kInputId = 0x06;
// Third byte of a release event. Presses carry 0 or a stage from 0 to 3 there, so the two cannot
// be confused.
constexpr uint8_t kReleased = 0x80;

} // namespace

// The thread starts inside the initializer list, so noticeThread_ must stay the last member:
// NoticeLoop uses the mutex, queue and flags declared before it.
SimulatedMouse::SimulatedMouse(SimulatedMouseOptions options)
    : options_(std::move(options)), noticeThread_([this] { NoticeLoop(); }) {}

// Waits for a handler call in progress to return; notices still queued are dropped.
SimulatedMouse::~SimulatedMouse() {
    {
        std::lock_guard lock(noticeMutex_);
        stopping_ = true;
    }
    noticeReady_.notify_all();
    noticeThread_.join();
}

// Numbers are one-based with at least two digits: VendorInput, index 3, ends in "04".
std::string SimulatedMouse::PathOf(int collection) const {
    return options_.pathPrefix + (collection < 9 ? "0" : "") + std::to_string(collection + 1);
}

int SimulatedMouse::CollectionOf(const std::string& path) const {
    for (int c = 0; c < CollectionCount; ++c)
        if (EqualsIgnoringAsciiCase(path, PathOf(c)))
            return c;
    return -1;
}

std::string SimulatedMouse::InputPath() const {
    return PathOf(VendorInput);
}

std::string SimulatedMouse::FeaturePath() const {
    return PathOf(VendorFeature);
}

std::vector<std::optional<HidInterface>> SimulatedMouse::EnumerateInterfaces() {
    std::vector<std::optional<HidInterface>> list = options_.leading;
    std::lock_guard lock(mutex_);
    if (!plugged_)
        return list;
    struct Col {
        int index;
        uint16_t page, usage;
        uint32_t in, feature;
    };
    // Columns are index, usage page, usage, input length and feature length; a length of 0 means
    // no report of that kind.
    std::vector<Col> cols{{Pointer, 0x0001, 0x0002, 5, 0},
                          {Keyboard, 0x0001, 0x0006, 9, 0},
                          {Consumer, 0x000C, 0x0001, 3, 0},
                          {VendorInput, 0xFF00, 0x0001, options_.inputReportLength, 0},
                          {VendorFeature, 0xFF01, 0x0001, 0, options_.featureReportLength}};
    // Only the order changes. Paths come from the stored index, not the list position, so each
    // collection keeps its own.
    if (options_.featureBeforeInput)
        std::swap(cols[3], cols[4]);
    for (const Col& c : cols) {
        HidInterface itf;
        itf.path = PathOf(c.index);
        itf.attributes = HidAttributes{kVendorId, kProductId};
        itf.caps = HidCaps{c.page, c.usage, c.in, 0, c.feature};
        list.emplace_back(std::move(itf));
    }
    return list;
}

HidHandle SimulatedMouse::Open(const std::string& path, HidAccess access) {
    std::lock_guard lock(mutex_);
    // Recorded before the checks, so failed attempts show up in OpenedPaths too.
    opened_.push_back(path);
    const int c = CollectionOf(path);
    if (c < 0 || !plugged_)
        return kNoHandle;
    const HidHandle h = nextHandle_++;
    // The generation ties the handle to the current plug-in period; see Alive.
    handles_[h] = Handle{c, access, generation_};
    return h;
}

void SimulatedMouse::Close(HidHandle handle) {
    {
        std::lock_guard lock(mutex_);
        handles_.erase(handle);
    }
    // Wakes a reader blocked on this handle, which then finds it gone and returns -1.
    readable_.notify_all();
}

// Needs mutex_ held. A handle opened in generation 0 is dead once Unplug moves to 1, and stays
// dead after PlugIn although plugged_ is true again.
bool SimulatedMouse::Alive(const Handle& h) const {
    return plugged_ && h.generation == generation_;
}

bool SimulatedMouse::SendFeatureReport(HidHandle handle, std::span<const uint8_t> report) {
    SimulatedReport record;
    std::function<void(const SimulatedReport&)> observer;
    {
        std::lock_guard lock(mutex_);
        auto it = handles_.find(handle);
        // Like the system, refuse a report that is not exactly the
        // collection's feature report length.
        if (it == handles_.end() || !Alive(it->second) || it->second.access != HidAccess::Write ||
            it->second.collection != VendorFeature || report.size() != options_.featureReportLength)
            return false;
        record.at = std::chrono::steady_clock::now();
        record.bytes.assign(report.begin(), report.end());
        Decode(report);
        reports_.push_back(record);
        // Copied under the lock but called after it is released, so the observer may call back
        // into this object, for example State or PressButton, without deadlock.
        observer = observer_;
    }
    if (observer)
        observer(record);
    return true;
}

// Needs mutex_ held. Byte 0 is the identifier, byte 1 the command, and the rest its arguments. A
// report that is not understood changes nothing but unknownReports.
void SimulatedMouse::Decode(std::span<const uint8_t> r) {
    SimulatedMouseState& s = state_;
    if (r.size() < 4 || r[0] != kFeatureId) {
        ++s.unknownReports;
        return;
    }
    // Feature reports may be configured as short as 4 bytes; positions past the end read as 0.
    auto at = [&](std::size_t i) -> uint8_t { return i < r.size() ? r[i] : 0; };
    switch (r[1]) {
    case 0x09: { // DPI stage
        // Byte 3 packs two values: the low half is the stage plus 8, the high half its DPI code.
        // 0x3A gives stage 2 and code 3. Byte 2 names the current stage separately, so 0x41
        // selects stage 1.
        const int stage = (at(3) & 0x0F) - 8;
        if (stage < 0 || stage > 3) {
            ++s.unknownReports;
            return;
        }
        s.currentStage = static_cast<uint8_t>(at(2) - 0x40);
        s.stageCode[stage] = static_cast<uint8_t>(at(3) >> 4);
        s.stageMask = at(4);
        break;
    }
    case 0x10: // button function
        if (at(2) >= 1 && at(2) <= 6)
            s.buttonFunction[at(2)] = at(3);
        else
            ++s.unknownReports;
        break;
    case 0x11:
        s.wheel = at(2);
        break;
    case 0x12:
        // High byte first: 0x01, 0x2C gives 300 units, or 2400 ms.
        s.fireTimeUnits = static_cast<uint16_t>(at(2) << 8 | at(3));
        break;
    case 0x13:
        s.ledMode = static_cast<uint8_t>(at(3) - 0x10);
        break;
    case 0x15:
        for (int i = 0; i < 6; ++i)
            s.keysHeld[i] = at(2 + i);
        break;
    case 0x16:
        s.mouseButtons = at(3);
        break;
    case 0x17:
        s.consumerUsage = static_cast<uint16_t>(at(2) << 8 | at(3));
        // Counts each report, including one that sets the usage to 0.
        ++s.consumerReports;
        break;
    case 0x20:
        ++s.exitNotices;
        break;
    default:
        ++s.unknownReports;
    }
}

// Blocks until a report is queued or the handle can no longer read. Returns the number of bytes
// copied, or -1.
int SimulatedMouse::ReadInputReport(HidHandle handle, std::span<uint8_t> buffer) {
    std::unique_lock lock(mutex_);
    for (;;) {
        // Looked up again after every wake, because waiting releases the mutex and the handle may
        // have been closed or unplugged meanwhile. These checks precede the queue check, so a
        // cancelled read fails even with reports waiting.
        auto it = handles_.find(handle);
        if (readsCancelled_ || it == handles_.end() || !Alive(it->second) ||
            it->second.access != HidAccess::Read || it->second.collection != VendorInput)
            return -1;
        if (!inputQueue_.empty())
            break;
        readable_.wait(lock);
    }
    std::vector<uint8_t> report = std::move(inputQueue_.front());
    inputQueue_.pop_front();
    // A buffer shorter than the report gets its beginning; the rest is lost, as the report has
    // already left the queue.
    const std::size_t n = std::min(buffer.size(), report.size());
    std::copy_n(report.begin(), n, buffer.begin());
    return static_cast<int>(n);
}

void SimulatedMouse::CancelReads() {
    {
        std::lock_guard lock(mutex_);
        // The flag stays set, so later reads return -1 as well.
        readsCancelled_ = true;
    }
    readable_.notify_all();
}

// The caller must hold mutex_; locking it here again would deadlock. With the default length, a
// three-byte event is padded to 8 bytes.
void SimulatedMouse::QueueInputLocked(std::vector<uint8_t> report) {
    report.resize(options_.inputReportLength, 0);
    inputQueue_.push_back(std::move(report));
    readable_.notify_all();
}

void SimulatedMouse::InjectInputReport(std::vector<uint8_t> report) {
    std::lock_guard lock(mutex_);
    QueueInputLocked(std::move(report));
}

void SimulatedMouse::PressButton(int deviceButton) {
    if (deviceButton < 1 || deviceButton > 6)
        return;
    std::lock_guard lock(mutex_);
    SimulatedMouseState& s = state_;
    const uint8_t function = s.buttonFunction[deviceButton];
    const auto event = static_cast<uint8_t>(0xF0 + deviceButton);
    auto enabled = [&](int st) { return (s.stageMask >> st) & 1; };
    switch (function) {
    case 0:
        QueueInputLocked({kInputId, event, 0x00});
        break;
    case 10:
        s.reportRateStep = static_cast<uint8_t>((s.reportRateStep + 1) % 4);
        QueueInputLocked({kInputId, event, 0x00});
        break;
    case 6:  // next enabled stage, round
    case 11: // next enabled stage up
    case 12: // next enabled stage down
    {
        // Decode stores the current stage unchecked, so it is masked to 0..3 before use.
        int stage = s.currentStage & 3;
        // With stages 0 and 3 enabled (mask 0x09) and stage 3 current, function 6 wraps to 0,
        // while function 11 runs past 3 and stays. If no enabled stage is found the stage is kept,
        // but the event is still sent.
        for (int step = 1; step <= 4; ++step) {
            int next = function == 12 ? stage - step : stage + step;
            if (function == 6)
                next = (next % 4 + 4) % 4;
            if (next < 0 || next > 3)
                break;
            if (enabled(next)) {
                stage = next;
                break;
            }
        }
        s.currentStage = static_cast<uint8_t>(stage);
        QueueInputLocked({kInputId, event, static_cast<uint8_t>(stage)});
        break;
    }
    default: // carried out by the mouse alone
        break;
    }
}

void SimulatedMouse::ReleaseButton(int deviceButton) {
    if (deviceButton < 1 || deviceButton > 6)
        return;
    std::lock_guard lock(mutex_);
    // The function is read at release time, so a reassignment while the button is down decides
    // whether the release is reported.
    const uint8_t function = state_.buttonFunction[deviceButton];
    if (function == 0 || function == 6 || function == 10 || function == 11 || function == 12)
        QueueInputLocked({kInputId, static_cast<uint8_t>(0xF0 + deviceButton), kReleased});
}

void SimulatedMouse::Unplug() {
    {
        std::lock_guard lock(mutex_);
        if (!plugged_)
            return;
        plugged_ = false;
        // Invalidates every handle opened so far; their entries stay in handles_ until Close.
        ++generation_;
        inputQueue_.clear();
    }
    readable_.notify_all();
    // Called after mutex_ is released, since Notify takes noticeMutex_.
    Notify(HidNoticeKind::Removal);
}

void SimulatedMouse::PlugIn() {
    {
        std::lock_guard lock(mutex_);
        if (plugged_)
            return;
        plugged_ = true;
        // State survives unplugging and is reset only here; the recorded reports and opened paths
        // are kept.
        state_ = SimulatedMouseState{}; // the mouse starts from its power-on state
    }
    Notify(HidNoticeKind::Arrival);
}

bool SimulatedMouse::Plugged() const {
    std::lock_guard lock(mutex_);
    return plugged_;
}

void SimulatedMouse::Notify(HidNoticeKind kind) {
    {
        std::lock_guard lock(noticeMutex_);
        // Notices raised before registration are discarded, not saved for later.
        if (!registered_)
            return;
        for (int c = 0; c < CollectionCount; ++c)
            notices_.emplace_back(kind, PathOf(c));
    }
    noticeReady_.notify_all();
}

void SimulatedMouse::NoticeLoop() {
    std::unique_lock lock(noticeMutex_);
    for (;;) {
        // Notices wait for the first handler; after it, none is kept back.
        noticeReady_.wait(lock, [this] { return stopping_ || (!notices_.empty() && handlerSet_); });
        if (stopping_)
            return;
        auto [kind, path] = std::move(notices_.front());
        notices_.pop_front();
        // The handler runs on a copy with the mutex released, so it may itself call
        // SetNoticeHandler. The old handler can therefore still be running after a replacement
        // returns.
        HidNoticeHandler handler = noticeHandler_;
        lock.unlock();
        if (handler)
            handler(kind, path);
        lock.lock();
    }
}

void SimulatedMouse::SetNoticeHandler(HidNoticeHandler handler) {
    {
        std::lock_guard lock(noticeMutex_);
        noticeHandler_ = std::move(handler);
        // Latches at the first non-empty handler. If the handler is later emptied, notices are
        // taken off the queue and dropped instead of piling up.
        handlerSet_ = handlerSet_ || noticeHandler_;
    }
    noticeReady_.notify_all();
}

void SimulatedMouse::RegisterForNotices() {
    std::lock_guard lock(noticeMutex_);
    registered_ = true;
}

SimulatedMouseState SimulatedMouse::State() const {
    std::lock_guard lock(mutex_);
    return state_;
}

std::vector<SimulatedReport> SimulatedMouse::Reports() const {
    std::lock_guard lock(mutex_);
    return reports_;
}

void SimulatedMouse::ClearReports() {
    std::lock_guard lock(mutex_);
    reports_.clear();
}

std::vector<std::string> SimulatedMouse::OpenedPaths() const {
    std::lock_guard lock(mutex_);
    return opened_;
}

// A send that has already copied the previous observer may still call it after this returns.
void SimulatedMouse::SetReportObserver(std::function<void(const SimulatedReport&)> observer) {
    std::lock_guard lock(mutex_);
    observer_ = std::move(observer);
}

std::string SimulatedMouse::DecodedText() const {
    SimulatedMouseState s;
    bool plugged;
    {
        // One lock covers both copies, so the text describes a single moment; formatting then runs
        // unlocked.
        std::lock_guard lock(mutex_);
        s = state_;
        plugged = plugged_;
    }
    return std::string(plugged ? "mouse: plugged in\n" : "mouse: unplugged\n") + FormatState(s);
}

std::string SimulatedMouse::FormatState(const SimulatedMouseState& s) {
    char line[512];
    std::string out = "button functions:";
    for (int b = 1; b <= 6; ++b) {
        std::snprintf(line, sizeof line, " %d=%u", b, s.buttonFunction[b]);
        out += line;
    }
    std::snprintf(line, sizeof line,
                  "\nwheel: %u\ndpi: stage %u, enabled mask %02X, codes %s\nled mode: %u\n"
                  "fire time: %u (%u ms)\nkeys held: %s\nmouse buttons: %02X\n"
                  "consumer: %04X (%d reports)\nreport rate step: %u\nexit notices: %d\n"
                  "unknown reports: %d\n",
                  s.wheel, s.currentStage, s.stageMask, HexBytes(s.stageCode).c_str(), s.ledMode,
                  s.fireTimeUnits, s.fireTimeUnits * 8u, HexBytes(s.keysHeld).c_str(), s.mouseButtons,
                  s.consumerUsage, s.consumerReports, s.reportRateStep, s.exitNotices,
                  s.unknownReports);
    return out + line;
}
