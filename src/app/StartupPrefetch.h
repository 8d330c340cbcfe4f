#pragma once
#include <QImage>
#include <QSize>
#include <QString>
#include <cstddef>
#include <future>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "device/hid/HidServices.h"
#include "ui/JpegFile.h"

// Start-up work that needs neither the display nor Qt, done on a thread of
// its own while Qt connects to the display, so the window shows sooner: the
// skin images' sizes read and the window's outline image decoded, the
// mouse's HID interfaces listed, the font configuration loaded (the first
// paint's text needs it) and the first page's images decoded. Start-up takes
// the results in its own order and does the work itself for whatever is
// missing, so nothing changes but the time.
//
// The thread never calls Qt: Qt takes the first thread that makes one of its
// objects for its main thread, and this one starts before the application.
class StartupPrefetch {
public:
    // `skinsDir`: the skin folder start-up will use; `imageLimitBytes`: the
    // most one image's pixels may take. `hid` must outlive this object.
    StartupPrefetch(std::string skinsDir, std::size_t imageLimitBytes, HidServices& hid);
    ~StartupPrefetch(); // waits for the thread
    StartupPrefetch(const StartupPrefetch&) = delete;
    StartupPrefetch& operator=(const StartupPrefetch&) = delete;

    // Each Take gives its result once; a later call, or one for another skin
    // folder, gives nothing.

    // The header sizes of the skin's JPEG files, by full path.
    std::map<std::string, QSize> TakeImageSizes(const std::string& skinsDir);
    // The window's outline image.
    std::optional<QImage> TakeMask(const std::string& skinsDir);
    // The mouse's link's interfaces.
    std::optional<std::vector<std::optional<HidInterface>>> TakeInterfaces();
    // The main page's base and pressed images, by file name.
    std::vector<std::pair<std::string_view, QImage>> TakeMainPageImages(const std::string& skinsDir);

private:
    void Run(HidServices& hid);

    const std::string skinsDir_;
    const std::size_t imageLimitBytes_;
    using Sizes = std::map<std::string, std::pair<int, int>>; // path: width, height
    std::promise<Sizes> sizesPromise_;
    std::future<Sizes> sizes_ = sizesPromise_.get_future();
    std::promise<JpegPixels> maskPromise_;
    std::future<JpegPixels> mask_ = maskPromise_.get_future();
    std::promise<std::vector<std::optional<HidInterface>>> interfacesPromise_;
    std::future<std::vector<std::optional<HidInterface>>> interfaces_ = interfacesPromise_.get_future();
    std::promise<std::vector<std::pair<std::string_view, JpegPixels>>> pagePromise_;
    std::future<std::vector<std::pair<std::string_view, JpegPixels>>> page_ = pagePromise_.get_future();
    std::thread thread_; // last: starts once everything it uses exists
};
