/*
 * Does part of start-up on a separate thread and hands each result over through a promise and its
 * future. Run fulfils the promises in turn: skin folder, image sizes, window outline, mouse
 * interfaces. A Take method waits only for the results it needs, not for the thread to end. Those
 * that depend on the skin compare folders first, and a mismatch leaves the result untaken.
 */
#include "app/StartupPrefetch.h"

#include "ui/JpegFile.h"
#include "ui/ScreenScale.h"
#include "ui/SkinImages.h"

namespace {

std::string PathIn(const std::string& skinsDir, std::string_view name) {
    return skinsDir + '/' + std::string(name);
}

} // namespace

// findSkinsDir is moved into the thread's function because the parameter is gone once the
// constructor returns, while Run may still need it.
StartupPrefetch::StartupPrefetch(std::function<std::string()> findSkinsDir,
                                 std::size_t imageLimitBytes, HidServices& hid)
    : imageLimitBytes_(imageLimitBytes), hid_(hid),
      thread_([this, findSkinsDir = std::move(findSkinsDir)] { Run(findSkinsDir); }) {}

StartupPrefetch::~StartupPrefetch() {
    thread_.join();
}

// In the order start-up needs them.
void StartupPrefetch::Run(const std::function<std::string()>& findSkinsDir) {
    const std::string skinsDir = findSkinsDir();
    skinsDirPromise_.set_value(skinsDir);

    Sizes sizes;
    // A file whose header cannot be read gets no entry, so a caller never mistakes 0 by 0 for its
    // size.
    const auto readSize = [&](std::string_view name) {
        int width = 0, height = 0;
        const std::string path = PathIn(skinsDir, name);
        if (ReadJpegSize(path, width, height) == JpegRead::Done)
            sizes[path] = {width, height};
    };
    for (const SkinImage::Group& group : SkinImage::Groups()) {
        readSize(group.mask);
        for (std::string_view name : group.images) {
            readSize(name);
            readSize(ScaledImageName(name, 2)); // for a scaled screen; absent from some skins
        }
    }
    sizesPromise_.set_value(std::move(sizes));

    std::optional<MaskOutline> outline;
    OutlineBands bands;
    int width = 0, height = 0;
    // width is captured by reference, so AddRow gets the value ReadJpegLines has stored by then,
    // not the 0 above.
    if (ReadJpegLines(PathIn(skinsDir, SkinImage::MainMask), imageLimitBytes_, width, height,
                      [&](const uint32_t* line) { bands.AddRow(line, width); }) == JpegRead::Done)
        outline = MaskOutline{width, height, bands.Finish()};
    // Set after a failed read too, as nullopt; TakeOutline would otherwise wait for a result that
    // never comes.
    outlinePromise_.set_value(std::move(outline));

    // Registered first: a mouse that goes after this listing is heard of.
    hid_.RegisterForNotices();
    interfacesPromise_.set_value(hid_.EnumerateInterfaces());
}

bool StartupPrefetch::MadeFor(const std::string& skinsDir) {
    // A shared future can be read again and again, so every skin-dependent Take can ask; the first
    // may wait for the folder.
    return skinsDir_.get() == skinsDir;
}

std::map<std::string, QSize> StartupPrefetch::TakeImageSizes(const std::string& skinsDir) {
    std::map<std::string, QSize> sizes;
    // get() uses up a plain future, so valid() is false from the second successful Take on.
    if (!MadeFor(skinsDir) || !sizes_.valid())
        return sizes;
    for (const auto& [path, size] : sizes_.get())
        sizes.emplace(path, QSize(size.first, size.second));
    return sizes;
}

std::optional<StartupPrefetch::MaskOutline> StartupPrefetch::TakeOutline(const std::string& skinsDir) {
    if (!MadeFor(skinsDir) || !outline_.valid())
        return std::nullopt;
    return outline_.get();
}

std::optional<std::vector<std::optional<HidInterface>>> StartupPrefetch::TakeInterfaces() {
    if (!interfaces_.valid())
        return std::nullopt;
    return interfaces_.get();
}
