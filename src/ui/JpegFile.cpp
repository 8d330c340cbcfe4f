#include "ui/JpegFile.h"

#include <QFile>
#include <QImageReader>
#include <bit>
#include <csetjmp>
#include <cstdio>
// jpeglib.h needs FILE and size_t declared first.
#include <jpeglib.h>

namespace {

// The library reports a fatal error by calling error_exit, which must not
// return: it jumps back to the decoder's set-up.
struct ErrorJump {
    jpeg_error_mgr manager;
    std::jmp_buf back;
};

[[noreturn]] void JumpBack(j_common_ptr info) {
    std::longjmp(reinterpret_cast<ErrorJump*>(info->err)->back, 1);
}

// Warnings (a truncated file, say) are the library's to handle: it goes on
// with what it has, as Qt's reader does.
void Quiet(j_common_ptr) {}

bool LooksLikeJpeg(const QByteArray& bytes) {
    return bytes.size() >= 3 && static_cast<uchar>(bytes[0]) == 0xFF &&
           static_cast<uchar>(bytes[1]) == 0xD8 && static_cast<uchar>(bytes[2]) == 0xFF;
}

// Bytes 0..3 of a Format_RGB32 pixel in memory: blue, green, red, 0xFF on a
// little-endian machine.
constexpr J_COLOR_SPACE kRgb32Layout =
    std::endian::native == std::endian::little ? JCS_EXT_BGRX : JCS_EXT_XRGB;

enum class Outcome { NotOurs, Broken, Done };

// Reads the header and, when `pixels` is given, the image. The decompressor
// lives only inside this function, so a jump back never skips a destructor
// of ours.
Outcome Decode(const QByteArray& bytes, QSize& size, QImage* pixels) {
    jpeg_decompress_struct info{};
    ErrorJump error{};
    info.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = JumpBack;
    error.manager.output_message = Quiet;
    // Between here and a jump back only plain data is made; the decompressor
    // and the error manager live in memory, so they hold what was set.
    if (setjmp(error.back)) {
        jpeg_destroy_decompress(&info);
        return Outcome::Broken;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(bytes.constData()),
                 static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&info, TRUE);
    // CMYK and other colour spaces are left to Qt's reader.
    if (info.num_components != 3 && info.num_components != 1) {
        jpeg_destroy_decompress(&info);
        return Outcome::NotOurs;
    }
    size = QSize(static_cast<int>(info.image_width), static_cast<int>(info.image_height));
    if (!pixels) {
        jpeg_destroy_decompress(&info);
        return Outcome::Done;
    }
    // As large as Qt's reader would allocate, and no larger.
    const qint64 bytesNeeded = qint64(info.image_width) * info.image_height * 4;
    if (bytesNeeded > qint64(QImageReader::allocationLimit()) * 1024 * 1024) {
        jpeg_destroy_decompress(&info);
        return Outcome::Broken;
    }
    info.out_color_space = info.num_components == 3 ? kRgb32Layout : JCS_GRAYSCALE;
    info.dct_method = JDCT_ISLOW;
    info.do_fancy_upsampling = TRUE;
    jpeg_start_decompress(&info);
    *pixels = QImage(size, QImage::Format_RGB32);
    if (pixels->isNull()) {
        jpeg_destroy_decompress(&info);
        return Outcome::Broken;
    }
    while (info.output_scanline < info.output_height) {
        const int y = static_cast<int>(info.output_scanline);
        uchar* line = pixels->scanLine(y);
        JSAMPROW row = line;
        jpeg_read_scanlines(&info, &row, 1);
        if (info.num_components == 1) {
            // One grey byte a pixel at the start of the line, spread from the
            // end so nothing is overwritten before it is read.
            auto* out = reinterpret_cast<QRgb*>(line);
            for (int x = size.width() - 1; x >= 0; --x)
                out[x] = qRgb(line[x], line[x], line[x]);
        }
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return Outcome::Done;
}

} // namespace

std::optional<QImage> ReadJpegFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = file.readAll();
    if (!LooksLikeJpeg(bytes))
        return std::nullopt;
    QSize size;
    QImage image;
    switch (Decode(bytes, size, &image)) {
    case Outcome::NotOurs: return std::nullopt;
    case Outcome::Broken: return QImage();
    case Outcome::Done: return image;
    }
    return std::nullopt;
}

std::optional<QSize> ReadJpegFileSize(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // The header is near the start; a file with a long preamble (large
    // embedded data before the frame) is read whole.
    QByteArray bytes = file.read(64 * 1024);
    if (!LooksLikeJpeg(bytes))
        return std::nullopt;
    QSize size;
    Outcome outcome = Decode(bytes, size, nullptr);
    if (outcome == Outcome::Broken && !file.atEnd()) {
        bytes += file.readAll();
        outcome = Decode(bytes, size, nullptr);
    }
    switch (outcome) {
    case Outcome::NotOurs: return std::nullopt;
    case Outcome::Broken: return QSize();
    case Outcome::Done: return size;
    }
    return std::nullopt;
}
