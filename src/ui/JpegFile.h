#pragma once
#include <QImage>
#include <QSize>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

// The skin's JPEG files read with the JPEG library directly: no image plugin
// is looked for or loaded, which start-up would otherwise pay for before the
// window can be shaped. The pixels are those Qt's own JPEG reader gives
// (same library, same settings: accurate integer transform, smooth chroma
// upsampling, no orientation applied).

// The image in QImage::Format_RGB32. Nothing when the file is not a colour
// or greyscale JPEG this reader takes (the caller then asks Qt); a null
// image when it is one but cannot be decoded.
std::optional<QImage> ReadJpegFile(const QString& path);

// The size the file's header gives; nothing when it is not a JPEG this
// reader takes, an invalid size when it is but the header is broken.
std::optional<QSize> ReadJpegFileSize(const QString& path);

// A JPEG decoded without calling Qt, for the start-up thread (see
// StartupPrefetch): the pixels laid out as QImage::Format_RGB32.
struct JpegPixels {
    int width = 0;
    int height = 0;
    std::unique_ptr<uint32_t[]> pixels;
};

// The file decoded as ReadJpegFile decodes it; nothing when it is not a JPEG
// this reader takes, cannot be read or decoded, or needs more than
// `limitBytes` of pixels.
std::optional<JpegPixels> ReadJpegPixels(const std::string& path, std::size_t limitBytes);

// The most bytes of pixels Qt's image reader would allocate for one image.
std::size_t JpegAllocationLimit();

// An image that takes the pixels over without copying them.
QImage ToImage(JpegPixels&& decoded);
