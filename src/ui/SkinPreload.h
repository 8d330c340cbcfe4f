#pragma once
#include <QImage>
#include <QString>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Start-up decodes the images it needs first (the mask that shapes the
// window, the first page's images) on a thread of its own while it reads
// the settings and makes the window; the first LoadSkinImage of each file
// takes the result, waiting for it if need be. Only JPEG files are decoded
// ahead; anything else is read as usual when asked for. Call it once the
// application exists.
void PreloadSkinImages(const std::string& skinsDir, const std::vector<std::string_view>& names);

// The image decoded ahead for `path`, once; nothing when none was.
std::optional<QImage> TakePreloadedSkinImage(const QString& path);

// Drops what was decoded ahead and never asked for.
void DropPreloadedSkinImages();
