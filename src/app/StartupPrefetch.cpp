#include "app/StartupPrefetch.h"

#include <fontconfig/fontconfig.h>

#include "ui/SkinImages.h"

namespace {

constexpr std::string_view kMainPageImages[] = {SkinImage::MainNormal, SkinImage::MainDown};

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

    // Qt loads the same configuration when it first looks for a font; done
    // here, that call finds it loaded.
    FcInit();

    std::vector<std::pair<std::string_view, JpegPixels>> page;
    for (std::string_view name : kMainPageImages) {
        JpegPixels decoded;
        if (ReadJpegPixels(PathIn(skinsDir_, name), imageLimitBytes_, decoded) == JpegRead::Done)
            page.emplace_back(name, std::move(decoded));
    }
    pagePromise_.set_value(std::move(page));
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

std::vector<std::pair<std::string_view, QImage>> StartupPrefetch::TakeMainPageImages(const std::string& skinsDir) {
    std::vector<std::pair<std::string_view, QImage>> images;
    if (auto page = Take(page_, skinsDir, skinsDir_))
        for (auto& [name, decoded] : *page)
            images.emplace_back(name, ToImage(std::move(decoded)));
    return images;
}
