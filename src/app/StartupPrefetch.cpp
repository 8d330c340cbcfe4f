#include "app/StartupPrefetch.h"

#include "ui/SkinImages.h"

namespace {

std::string PathIn(const std::string& skinsDir, std::string_view name) {
    return skinsDir + '/' + std::string(name);
}

// A result of the thread, once, when it was made for `skinsDir`.
template <typename T>
std::optional<T> Take(std::future<T>& result, const std::string& skinsDir, const std::string& madeFor) {
    if (!result.valid() || skinsDir != madeFor)
        return std::nullopt;
    return result.get();
}

} // namespace

StartupPrefetch::StartupPrefetch(std::string skinsDir, std::size_t imageLimitBytes, HidServices& hid)
    : skinsDir_(std::move(skinsDir)), imageLimitBytes_(imageLimitBytes),
      thread_([this, &hid] { Run(hid); }) {}

StartupPrefetch::~StartupPrefetch() {
    thread_.join();
}

// In the order start-up needs them.
void StartupPrefetch::Run(HidServices& hid) {
    Sizes sizes;
    const auto readSize = [&](std::string_view name) {
        int width = 0, height = 0;
        const std::string path = PathIn(skinsDir_, name);
        if (ReadJpegSize(path, width, height) == JpegRead::Done)
            sizes[path] = {width, height};
    };
    for (const SkinImage::Group& group : SkinImage::Groups()) {
        readSize(group.mask);
        for (std::string_view name : group.images)
            readSize(name);
    }
    sizesPromise_.set_value(std::move(sizes));

    JpegPixels mask;
    ReadJpegPixels(PathIn(skinsDir_, SkinImage::MainMask), imageLimitBytes_, mask);
    maskPromise_.set_value(std::move(mask));

    interfacesPromise_.set_value(hid.EnumerateInterfaces());
}

std::map<std::string, QSize> StartupPrefetch::TakeImageSizes(const std::string& skinsDir) {
    std::map<std::string, QSize> sizes;
    if (auto read = Take(sizes_, skinsDir, skinsDir_))
        for (const auto& [path, size] : *read)
            sizes.emplace(path, QSize(size.first, size.second));
    return sizes;
}

std::optional<QImage> StartupPrefetch::TakeMask(const std::string& skinsDir) {
    std::optional<JpegPixels> mask = Take(mask_, skinsDir, skinsDir_);
    if (!mask || !mask->pixels)
        return std::nullopt;
    return ToImage(std::move(*mask));
}

std::optional<std::vector<std::optional<HidInterface>>> StartupPrefetch::TakeInterfaces() {
    if (!interfaces_.valid())
        return std::nullopt;
    return interfaces_.get();
}
