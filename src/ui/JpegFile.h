#pragma once
#include <QImage>
#include <QSize>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

// The skin's JPEG files read with the JPEG library directly: no image plugin
// is looked for or loaded, which start-up would otherwise pay for before the
// window can be shaped. The pixels are those Qt's own JPEG reader gives
// (same library, same settings: accurate integer transform, smooth chroma
// upsampling, no orientation applied).

// --- Without Qt: safe on a thread that may not call Qt (see StartupPrefetch)

enum class JpegRead {
    NotOurs, // missing, unreadable, or not a colour or greyscale JPEG
    Broken,  // a JPEG that cannot be decoded, or too large
    Done,
};

// Pixels laid out as QImage::Format_RGB32, row after row.
struct JpegPixels {
    int width = 0;
    int height = 0;
    std::unique_ptr<uint32_t[]> pixels;
};

// Decodes the file, refusing images of more than `limitBytes` of pixels.
JpegRead ReadJpegPixels(const std::string& path, std::size_t limitBytes, JpegPixels& decoded);

// Decodes the file a line at a time, with the same pixels and refusals as
// ReadJpegPixels but no room for the whole image: `line` gets each line, top
// to bottom, as `width` Format_RGB32 pixels valid during the call. `width`
// and `height` are set before the first line.
using JpegLineReceiver = std::function<void(const uint32_t* pixels)>;
JpegRead ReadJpegLines(const std::string& path, std::size_t limitBytes, int& width, int& height,
                       const JpegLineReceiver& line);

// The size the file's header gives.
JpegRead ReadJpegSize(const std::string& path, int& width, int& height);

// --- For the window thread

// The most bytes of pixels Qt's image reader would allocate for one image.
std::size_t JpegAllocationLimit();

// An image that takes the pixels over without copying them.
QImage ToImage(JpegPixels&& decoded);

// The image in QImage::Format_RGB32. Nothing when the file is not a colour
// or greyscale JPEG this reader takes (the caller then asks Qt); a null
// image when it is one but cannot be decoded.
std::optional<QImage> ReadJpegFile(const QString& path);

// The size the file's header gives; nothing when it is not a JPEG this
// reader takes, an invalid size when it is but the header is broken.
std::optional<QSize> ReadJpegFileSize(const QString& path);
