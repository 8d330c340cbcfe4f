#pragma once
#include <QImage>
#include <QSize>
#include <QString>
#include <optional>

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
