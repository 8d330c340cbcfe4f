#include "ui/SkinPreload.h"

#include <QHash>
#include <future>
#include <mutex>

#include "ui/JpegFile.h"
#include "ui/SkinImages.h"

namespace {

struct Preloads {
    std::mutex mutex;
    // A decode not taken yet. Futures of std::async wait for their thread
    // when they go, so none outlives the program's end.
    QHash<QString, std::shared_future<std::optional<QImage>>> pending;
};

Preloads& Shared() {
    static Preloads preloads;
    return preloads;
}

} // namespace

void PreloadSkinImages(const std::string& skinsDir, const std::vector<std::string_view>& names) {
    Preloads& p = Shared();
    std::lock_guard lock(p.mutex);
    for (std::string_view name : names) {
        const QString path = SkinImagePath(skinsDir, name);
        p.pending.insert(path, std::async(std::launch::async, [path] { return ReadJpegFile(path); }).share());
    }
}

std::optional<QImage> TakePreloadedSkinImage(const QString& path) {
    std::shared_future<std::optional<QImage>> decode;
    {
        Preloads& p = Shared();
        std::lock_guard lock(p.mutex);
        decode = p.pending.take(path);
    }
    if (!decode.valid())
        return std::nullopt;
    return decode.get();
}

void DropPreloadedSkinImages() {
    QHash<QString, std::shared_future<std::optional<QImage>>> dropped;
    Preloads& p = Shared();
    std::lock_guard lock(p.mutex);
    dropped.swap(p.pending);
}
