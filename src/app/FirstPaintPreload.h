#pragma once
#include <QImage>
#include <future>
#include <string>
#include <vector>

#include "ui/SkinImages.h"

// What the window's first paint needs and the window does not: the main
// page's images and the mask that shapes the window decoded, and the font
// database filled. A worker thread does it while start-up builds the
// window; the window's thread waits only where it needs a result.
class FirstPaintPreload {
public:
    explicit FirstPaintPreload(const std::string& skinsDir);
    ~FirstPaintPreload();
    FirstPaintPreload(const FirstPaintPreload&) = delete;
    FirstPaintPreload& operator=(const FirstPaintPreload&) = delete;

    // The main window's mask (null when the file is missing or unreadable).
    QImage TakeMask();
    // The main page's images, for the window's painter.
    std::vector<SkinImageCache::Decoded> TakePageImages();

private:
    struct Results {
        SkinImageCache::Decoded mask;
        std::vector<SkinImageCache::Decoded> page;
    };
    Results& Wait();

    std::future<Results> images_;
    std::future<void> fonts_;
    Results results_;
};
