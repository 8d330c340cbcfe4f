#pragma once
#include <QSize>
#include <QString>
#include <cstddef>
#include <functional>
#include <future>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "device/hid/HidServices.h"
#include "skin/SkinState.h"

// Start-up work that needs neither the display nor Qt, done on a thread of
// its own while Qt connects to the display, so the window shows sooner: the
// skin folder found, the skin images' sizes read, the window's outline cut
// from its mask image and the mouse's HID interfaces listed (the window's thread opens
// the mouse: the umockdev testbed the tests run in keeps its table of open
// devices without a lock). Start-up takes the results in its own order
// and does the work itself for whatever is missing, so nothing changes but
// the time. Only what the window waits for is done here: more work (the
// font configuration, the first page's images) slows Qt's own start by as
// much as it saves, both threads then competing for the machine.
//
// The thread uses no Qt (the outline's pixel rule only reads Qt's pixel
// type): it starts before the application exists.
class StartupPrefetch {
public:
    // `findSkinsDir`, called on the thread: the skin folder start-up will
    // use; `imageLimitBytes`: the most one image's pixels may take. `hid`
    // must outlive this object.
    StartupPrefetch(std::function<std::string()> findSkinsDir, std::size_t imageLimitBytes,
                    HidServices& hid);
    ~StartupPrefetch(); // waits for the thread
    StartupPrefetch(const StartupPrefetch&) = delete;
    StartupPrefetch& operator=(const StartupPrefetch&) = delete;

    // Each Take gives its result once; a later call, or one for another skin
    // folder, gives nothing.

    // The header sizes of the skin's JPEG files, by full path.
    std::map<std::string, QSize> TakeImageSizes(const std::string& skinsDir);
    // The window's outline, cut from its mask image as BuildWindowOutline
    // would, and the mask's size. The mask is decoded a line at a time:
    // the pages of a whole decoded image cost milliseconds to touch.
    struct MaskOutline {
        int width = 0;
        int height = 0;
        std::vector<RegionRect> bands; // see OutlineBands
    };
    std::optional<MaskOutline> TakeOutline(const std::string& skinsDir);
    // The mouse's link's interfaces.
    std::optional<std::vector<std::optional<HidInterface>>> TakeInterfaces();

private:
    void Run(const std::function<std::string()>& findSkinsDir);
    // Whether the thread worked on `skinsDir`.
    bool MadeFor(const std::string& skinsDir);

    const std::size_t imageLimitBytes_;
    HidServices& hid_;
    std::promise<std::string> skinsDirPromise_;
    std::shared_future<std::string> skinsDir_ = skinsDirPromise_.get_future().share();
    using Sizes = std::map<std::string, std::pair<int, int>>; // path: width, height
    std::promise<Sizes> sizesPromise_;
    std::future<Sizes> sizes_ = sizesPromise_.get_future();
    std::promise<std::optional<MaskOutline>> outlinePromise_;
    std::future<std::optional<MaskOutline>> outline_ = outlinePromise_.get_future();
    std::promise<std::vector<std::optional<HidInterface>>> interfacesPromise_;
    std::future<std::vector<std::optional<HidInterface>>> interfaces_ = interfacesPromise_.get_future();
    std::thread thread_; // last: starts once everything it uses exists
};
