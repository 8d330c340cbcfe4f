#include "ui/JpegFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QImageReader>
#include <bit>
#include <cerrno>
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <new>
#include <span>
#include <vector>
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

// Bytes 0..3 of a Format_RGB32 pixel in memory: blue, green, red, 0xFF on a
// little-endian machine.
constexpr J_COLOR_SPACE kRgb32Layout =
    std::endian::native == std::endian::little ? JCS_EXT_BGRX : JCS_EXT_XRGB;

enum class Outcome { NotOurs, Broken, Done };

// Where the decoder puts the pixels: asked once, with the image's size, for
// the first row and the distance between rows in bytes; null refuses.
using RowsFor = std::function<uchar*(int width, int height, std::size_t& stride)>;

// Reads the header and, when `rows` is given, the image, refusing one of more
// than `limitBytes`. The decompressor lives only inside this function, so a
// jump back never skips a destructor of ours.
Outcome Decode(std::span<const uchar> bytes, int& width, int& height, const RowsFor* rows,
               std::size_t limitBytes) {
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
    jpeg_mem_src(&info, bytes.data(), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&info, TRUE);
    // CMYK and other colour spaces are left to Qt's reader.
    if (info.num_components != 3 && info.num_components != 1) {
        jpeg_destroy_decompress(&info);
        return Outcome::NotOurs;
    }
    width = static_cast<int>(info.image_width);
    height = static_cast<int>(info.image_height);
    if (!rows) {
        jpeg_destroy_decompress(&info);
        return Outcome::Done;
    }
    if (uint64_t{info.image_width} * info.image_height * 4 > limitBytes) {
        jpeg_destroy_decompress(&info);
        return Outcome::Broken;
    }
    info.out_color_space = info.num_components == 3 ? kRgb32Layout : JCS_GRAYSCALE;
    info.dct_method = JDCT_ISLOW;
    info.do_fancy_upsampling = TRUE;
    jpeg_start_decompress(&info);
    std::size_t stride = 0;
    uchar* const first = (*rows)(width, height, stride);
    if (!first) {
        jpeg_destroy_decompress(&info);
        return Outcome::Broken;
    }
    while (info.output_scanline < info.output_height) {
        uchar* line = first + stride * info.output_scanline;
        JSAMPROW row = line;
        jpeg_read_scanlines(&info, &row, 1);
        if (info.num_components == 1) {
            // One grey byte a pixel at the start of the line, spread from the
            // end so nothing is overwritten before it is read.
            auto* out = reinterpret_cast<uint32_t*>(line);
            for (int x = width - 1; x >= 0; --x)
                out[x] = 0xFF000000u | uint32_t{line[x]} * 0x010101u;
        }
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return Outcome::Done;
}

std::span<const uchar> BytesOf(const QByteArray& bytes) {
    return {reinterpret_cast<const uchar*>(bytes.constData()), static_cast<std::size_t>(bytes.size())};
}

// The whole of a regular file, read without Qt.
std::optional<std::vector<uchar>> ReadWholeFile(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    std::optional<std::vector<uchar>> bytes;
    struct stat info {};
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
        bytes.emplace(static_cast<std::size_t>(info.st_size));
        std::size_t got = 0;
        while (got < bytes->size()) {
            const ssize_t n = ::read(fd, bytes->data() + got, bytes->size() - got);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            got += static_cast<std::size_t>(n);
        }
        bytes->resize(got);
    }
    ::close(fd);
    return bytes;
}

bool LooksLikeJpeg(std::span<const uchar> bytes) {
    return bytes.size() >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF;
}

} // namespace

// As large as Qt's reader would allocate, and no larger (0 is no limit).
std::size_t JpegAllocationLimit() {
    const int megabytes = QImageReader::allocationLimit();
    return megabytes > 0 ? static_cast<std::size_t>(megabytes) * 1024 * 1024 : SIZE_MAX;
}

std::optional<QImage> ReadJpegFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = file.readAll();
    if (!LooksLikeJpeg(BytesOf(bytes)))
        return std::nullopt;
    int width = 0, height = 0;
    QImage image;
    const RowsFor rows = [&image](int w, int h, std::size_t& stride) -> uchar* {
        image = QImage(w, h, QImage::Format_RGB32);
        stride = static_cast<std::size_t>(image.bytesPerLine());
        return image.isNull() ? nullptr : image.bits();
    };
    switch (Decode(BytesOf(bytes), width, height, &rows, JpegAllocationLimit())) {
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
    if (!LooksLikeJpeg(BytesOf(bytes)))
        return std::nullopt;
    int width = 0, height = 0;
    Outcome outcome = Decode(BytesOf(bytes), width, height, nullptr, 0);
    if (outcome == Outcome::Broken && !file.atEnd()) {
        bytes += file.readAll();
        outcome = Decode(BytesOf(bytes), width, height, nullptr, 0);
    }
    switch (outcome) {
    case Outcome::NotOurs: return std::nullopt;
    case Outcome::Broken: return QSize();
    case Outcome::Done: return QSize(width, height);
    }
    return std::nullopt;
}

std::optional<JpegPixels> ReadJpegPixels(const std::string& path, std::size_t limitBytes) {
    const std::optional<std::vector<uchar>> bytes = ReadWholeFile(path);
    if (!bytes || !LooksLikeJpeg(*bytes))
        return std::nullopt;
    JpegPixels decoded;
    const RowsFor rows = [&decoded](int w, int h, std::size_t& stride) -> uchar* {
        decoded.pixels.reset(new (std::nothrow) uint32_t[static_cast<std::size_t>(w) * static_cast<std::size_t>(h)]);
        stride = static_cast<std::size_t>(w) * 4;
        return reinterpret_cast<uchar*>(decoded.pixels.get());
    };
    if (Decode(*bytes, decoded.width, decoded.height, &rows, limitBytes) != Outcome::Done)
        return std::nullopt;
    return decoded;
}

QImage ToImage(JpegPixels&& decoded) {
    uint32_t* const pixels = decoded.pixels.release();
    if (!pixels)
        return {};
    return QImage(
        reinterpret_cast<uchar*>(pixels), decoded.width, decoded.height,
        static_cast<qsizetype>(decoded.width) * 4, QImage::Format_RGB32,
        [](void* p) { delete[] static_cast<uint32_t*>(p); }, pixels);
}
