#include "app/StartupPrefetch.h"

#include <fontconfig/fontconfig.h>

StartupPrefetch::StartupPrefetch(std::string maskPath, std::size_t imageLimitBytes, HidServices& hid)
    : maskPath_(std::move(maskPath)),
      thread_([this, &hid, imageLimitBytes] { Run(hid, imageLimitBytes); }) {}

StartupPrefetch::~StartupPrefetch() {
    thread_.join();
}

// In the order start-up needs them.
void StartupPrefetch::Run(HidServices& hid, std::size_t imageLimitBytes) {
    maskPromise_.set_value(ReadJpegPixels(maskPath_, imageLimitBytes));
    interfacesPromise_.set_value(hid.EnumerateInterfaces());
    // Qt loads the same configuration when it first looks for a font; done
    // here, that call finds it loaded.
    FcInit();
}

std::optional<QImage> StartupPrefetch::TakeMask(const QString& path) {
    if (!mask_.valid() || path.toStdString() != maskPath_)
        return std::nullopt;
    std::optional<JpegPixels> decoded = mask_.get();
    if (!decoded)
        return std::nullopt;
    return ToImage(std::move(*decoded));
}

std::optional<std::vector<std::optional<HidInterface>>> StartupPrefetch::TakeInterfaces() {
    if (!interfaces_.valid())
        return std::nullopt;
    return interfaces_.get();
}
