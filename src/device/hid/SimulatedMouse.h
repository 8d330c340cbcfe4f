#pragma once
#include <array>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "device/hid/HidServices.h"

// What the mouse holds after the feature reports it has been sent. The
// simulated mouse decodes the reports with its own literal byte positions,
// not through device/Protocol.h, so it checks the encoder independently.
struct SimulatedMouseState {
    std::array<uint8_t, 7> buttonFunction{}; // by device button number 1..6; [0] unused
    uint8_t wheel = 0;
    uint8_t currentStage = 0;           // byte 2 of the last DPI stage report, less 0x40
    std::array<uint8_t, 4> stageCode{}; // device DPI code of each stage
    uint8_t stageMask = 0;              // enabled stages, bit k for stage k
    uint8_t ledMode = 0;                // mode code: byte 3 of the LED report less 0x10
    uint16_t fireTimeUnits = 0;         // in steps of 8 ms
    std::array<uint8_t, 6> keysHeld{};  // keyboard usages, as the last keys report
    uint8_t mouseButtons = 0xFF;        // active low: bit 0 left, 1 right, 2 middle
    uint16_t consumerUsage = 0;         // usage of the last consumer report
    int consumerReports = 0;
    uint8_t reportRateStep = 0; // advanced by a button with function 10
    int exitNotices = 0;
    int unknownReports = 0; // other identifiers or commands
    bool operator==(const SimulatedMouseState&) const = default;
};

// One feature report as the mouse received it.
struct SimulatedReport {
    std::chrono::steady_clock::time_point at;
    std::vector<uint8_t> bytes;
};

struct SimulatedMouseOptions {
    uint32_t inputReportLength = 8;   // of the vendor input collection, id byte included
    uint32_t featureReportLength = 8; // of the vendor feature collection
    bool featureBeforeInput = false;  // enumerate the feature collection first
    // Enumerated before the mouse: other devices' interfaces or gaps.
    std::vector<std::optional<HidInterface>> leading;
    std::string pathPrefix = "sim:18F8:1286/col";
};

// A HidServices that models the mouse: five top-level collections (pointer,
// keyboard, consumer, vendor input, vendor feature), decoding of every
// feature report into the mouse's state, a record of every report with the
// time it arrived, input reports injected by the caller, and unplugging.
// Thread-safe; notices are delivered on a thread of its own.
class SimulatedMouse final : public HidServices {
public:
    explicit SimulatedMouse(SimulatedMouseOptions options = {});
    ~SimulatedMouse() override;
    SimulatedMouse(const SimulatedMouse&) = delete;
    SimulatedMouse& operator=(const SimulatedMouse&) = delete;

    // HidServices
    std::vector<std::optional<HidInterface>> EnumerateInterfaces() override;
    HidHandle Open(const std::string& path, HidAccess access) override;
    void Close(HidHandle handle) override;
    bool SendFeatureReport(HidHandle handle, std::span<const uint8_t> report) override;
    int ReadInputReport(HidHandle handle, std::span<uint8_t> buffer) override;
    void CancelReads() override;
    void SetNoticeHandler(HidNoticeHandler handler) override;
    void RegisterForNotices() override;

    // Paths of the mouse's collections.
    std::string InputPath() const;
    std::string FeaturePath() const;

    // Queues an input report for the vendor input collection; it is cut or
    // padded with zeros to the input report length.
    void InjectInputReport(std::vector<uint8_t> report);
    // Presses and releases device button 1..6 the way the firmware does: a
    // button the host serves (function 0), a DPI button (6, 11, 12; the mouse
    // changes its stage and reports it) or the report-rate button (10)
    // reports to the host; the others the mouse handles itself.
    void PressButton(int deviceButton);
    void ReleaseButton(int deviceButton);

    // Unplugging ends every open handle and sends a removal notice for each
    // collection; plugging in again sends arrival notices.
    void Unplug();
    void PlugIn();
    bool Plugged() const;

    SimulatedMouseState State() const;
    std::vector<SimulatedReport> Reports() const;
    void ClearReports();
    // Paths the program asked to open, in order, whether or not they opened.
    std::vector<std::string> OpenedPaths() const;
    // The decoded state as lines of text.
    std::string DecodedText() const;

    // Called on the sender's thread after each report the mouse accepted.
    void SetReportObserver(std::function<void(const SimulatedReport&)> observer);

private:
    struct Handle {
        int collection; // index into collections_
        HidAccess access;
        unsigned generation;
    };
    enum Collection { Pointer, Keyboard, Consumer, VendorInput, VendorFeature, CollectionCount };

    std::string PathOf(int collection) const;
    int CollectionOf(const std::string& path) const;
    bool Alive(const Handle& h) const;
    void Decode(std::span<const uint8_t> r);
    void QueueInputLocked(std::vector<uint8_t> report);
    void Notify(HidNoticeKind kind);
    void NoticeLoop();
    static std::string FormatState(const SimulatedMouseState& s);

    const SimulatedMouseOptions options_;
    mutable std::mutex mutex_;
    std::condition_variable readable_;
    std::map<HidHandle, Handle> handles_;
    HidHandle nextHandle_ = 1;
    unsigned generation_ = 0;
    bool plugged_ = true;
    bool readsCancelled_ = false;
    std::deque<std::vector<uint8_t>> inputQueue_;
    SimulatedMouseState state_;
    std::vector<SimulatedReport> reports_;
    std::vector<std::string> opened_;
    std::function<void(const SimulatedReport&)> observer_;

    // Notices go out on their own thread.
    std::mutex noticeMutex_;
    std::condition_variable noticeReady_;
    std::deque<std::pair<HidNoticeKind, std::string>> notices_;
    HidNoticeHandler noticeHandler_;
    bool handlerSet_ = false; // a handler was set once
    bool registered_ = false;
    bool stopping_ = false;
    std::thread noticeThread_;
};
