#pragma once
#include <QImage>
#include <QString>
#include <cstddef>
#include <future>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "device/hid/HidServices.h"
#include "ui/JpegFile.h"

// Start-up work that needs neither the display nor Qt, done on a thread of
// its own while Qt connects to the display, so the window shows sooner: the
// window's outline image decoded, the mouse's HID interfaces listed and the
// font configuration loaded (the first paint's text needs it). The start-up
// steps take the results in their own order and do the work themselves
// whenever a result is missing, so nothing changes but the time.
//
// The thread never calls Qt: Qt takes the first thread that makes one of its
// objects for its main thread, and this one starts before the application.
class StartupPrefetch {
public:
    // `maskPath`: the outline image; `imageLimitBytes`: the most its pixels
    // may take. `hid` must outlive this object.
    StartupPrefetch(std::string maskPath, std::size_t imageLimitBytes, HidServices& hid);
    ~StartupPrefetch(); // waits for the thread
    StartupPrefetch(const StartupPrefetch&) = delete;
    StartupPrefetch& operator=(const StartupPrefetch&) = delete;

    // The outline image when `path` is the one read ahead and it decoded;
    // the first call only.
    std::optional<QImage> TakeMask(const QString& path);
    // The interfaces listed; the first call only.
    std::optional<std::vector<std::optional<HidInterface>>> TakeInterfaces();

private:
    void Run(HidServices& hid, std::size_t imageLimitBytes);

    const std::string maskPath_;
    std::promise<std::optional<JpegPixels>> maskPromise_;
    std::future<std::optional<JpegPixels>> mask_ = maskPromise_.get_future();
    std::promise<std::vector<std::optional<HidInterface>>> interfacesPromise_;
    std::future<std::vector<std::optional<HidInterface>>> interfaces_ = interfacesPromise_.get_future();
    std::thread thread_; // last: starts once everything it uses exists
};
