#include "ui/SkinPreload.h"

#include <QHash>
#include <future>
#include <mutex>
#include <new>
#include <system_error>
#include <utility>
#include <vector>

#include "ui/JpegFile.h"
#include "ui/SkinImages.h"

namespace {

using Decoded = std::optional<QImage>;

struct Preloads {
    std::mutex mutex;
    // A decode not taken yet.
    QHash<QString, std::shared_future<Decoded>> pending;
    // The threads that decode, one per call, each through its files in
    // order: one thread beside start-up rather than one per file, which
    // would slow the rest of start-up more than it gains. Their futures
    // wait for them when they go, so none outlives the program's end.
    std::vector<std::future<void>> decoders;
};

Preloads& Shared() {
    static Preloads preloads;
    return preloads;
}

} // namespace

void PreloadSkinImages(const std::string& skinsDir, const std::vector<std::string_view>& names) {
    std::vector<std::pair<QString, std::promise<Decoded>>> work;
    Preloads& p = Shared();
    std::lock_guard lock(p.mutex);
    for (std::string_view name : names) {
        std::promise<Decoded> promise;
        const QString path = SkinImagePath(skinsDir, name);
        p.pending.insert(path, promise.get_future().share());
        work.emplace_back(path, std::move(promise));
    }
    try {
        p.decoders.push_back(std::async(std::launch::async, [work = std::move(work)]() mutable {
            for (auto& [path, promise] : work) {
                Decoded image;
                try {
                    image = ReadJpegFile(path);
                } catch (const std::bad_alloc&) {
                    // A file too large to hold: read as usual when asked for.
                }
                // The promise goes here: it would otherwise keep the image
                // alive after the window has taken and released it.
                std::promise<Decoded>(std::move(promise)).set_value(std::move(image));
            }
        }));
    } catch (const std::system_error&) {
        // No thread to be had: every image is read when asked for.
        for (std::string_view name : names)
            p.pending.remove(SkinImagePath(skinsDir, name));
    }
}

std::optional<QImage> TakePreloadedSkinImage(const QString& path) {
    std::shared_future<Decoded> decode;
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
    QHash<QString, std::shared_future<Decoded>> dropped;
    Preloads& p = Shared();
    std::lock_guard lock(p.mutex);
    dropped.swap(p.pending);
}
