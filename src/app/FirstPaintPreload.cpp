#include "app/FirstPaintPreload.h"

#include <QFontDatabase>

FirstPaintPreload::FirstPaintPreload(const std::string& skinsDir)
    : images_(std::async(std::launch::async,
                         [skinsDir] {
                             Results r;
                             r.mask = SkinImageCache::Decode(skinsDir, SkinImage::MainMask);
                             // The first paint shows the selected profile,
                             // stage and wheel mode from the down image.
                             for (std::string_view name : {SkinImage::MainNormal, SkinImage::MainDown})
                                 r.page.push_back(SkinImageCache::Decode(skinsDir, name));
                             return r;
                         })),
      // Reading every font's description is the most of a first text;
      // the database is shared by all threads.
      fonts_(std::async(std::launch::async, [] { (void)QFontDatabase::families(); })) {}

FirstPaintPreload::~FirstPaintPreload() {
    if (images_.valid())
        images_.wait();
    if (fonts_.valid())
        fonts_.wait();
}

FirstPaintPreload::Results& FirstPaintPreload::Wait() {
    if (images_.valid())
        results_ = images_.get();
    return results_;
}

QImage FirstPaintPreload::TakeMask() {
    return std::move(Wait().mask.image);
}

std::vector<SkinImageCache::Decoded> FirstPaintPreload::TakePageImages() {
    return std::move(Wait().page);
}
