#include "ui/JpegFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QImageReader>
#include <algorithm>
#include <bit>
#include <cerrno>
#include <csetjmp>
#include <cstdint>
#include <cstdio>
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

// Reads the header and, when `decoded` or `line` is given, the image,
// refusing one of more than `limitBytes`: into `decoded` whole, or a line at
// a time to `line`. The decompressor lives only inside this function, so a
// jump back never skips a destructor of ours.
JpegRead Decode(std::span<const uint8_t> bytes, int& width, int& height, JpegPixels* decoded,
                std::size_t limitBytes, const JpegLineReceiver* line = nullptr) {
    jpeg_decompress_struct info{};
    ErrorJump error{};
    info.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = JumpBack;
    error.manager.output_message = Quiet;
    // Between here and a jump back only plain data is made; the decompressor
    // and the error manager live in memory, so they hold what was set.
    if (setjmp(error.back)) {
        jpeg_destroy_decompress(&info);
        return JpegRead::Broken;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, bytes.data(), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&info, TRUE);
    // CMYK and other colour spaces are left to Qt's reader.
    if (info.num_components != 3 && info.num_components != 1) {
        jpeg_destroy_decompress(&info);
        return JpegRead::NotOurs;
    }
    width = static_cast<int>(info.image_width);
    height = static_cast<int>(info.image_height);
    if (!decoded && !line) {
        jpeg_destroy_decompress(&info);
        return JpegRead::Done;
    }
    const std::size_t pixelCount = std::size_t{info.image_width} * info.image_height;
    if (pixelCount > limitBytes / 4) {
        jpeg_destroy_decompress(&info);
        return JpegRead::Broken;
    }
    info.out_color_space = info.num_components == 3 ? kRgb32Layout : JCS_GRAYSCALE;
    info.dct_method = JDCT_ISLOW;
    info.do_fancy_upsampling = TRUE;
    jpeg_start_decompress(&info);
    // Line by line, one line's room comes from the library's pool, which it
    // frees itself (on a jump back too).
    uint32_t* lineRoom = nullptr;
    if (decoded) {
        decoded->pixels.reset(new (std::nothrow) uint32_t[pixelCount]);
        if (!decoded->pixels) {
            jpeg_destroy_decompress(&info);
            return JpegRead::Broken;
        }
        decoded->width = width;
        decoded->height = height;
    } else {
        lineRoom = static_cast<uint32_t*>(info.mem->alloc_large(
            reinterpret_cast<j_common_ptr>(&info), JPOOL_IMAGE, std::size_t{info.output_width} * 4));
    }
    while (info.output_scanline < info.output_height) {
        uint32_t* pixels = decoded ? decoded->pixels.get() + std::size_t{info.output_scanline} * info.output_width
                                   : lineRoom;
        JSAMPROW row = reinterpret_cast<JSAMPROW>(pixels);
        jpeg_read_scanlines(&info, &row, 1);
        if (info.num_components == 1) {
            // One grey byte a pixel at the start of the line, spread from the
            // end so nothing is overwritten before it is read.
            const uint8_t* grey = row;
            for (int x = width - 1; x >= 0; --x)
                pixels[x] = 0xFF000000u | uint32_t{grey[x]} * 0x010101u;
        }
        if (line) {
            try {
                (*line)(pixels);
            } catch (...) {
                jpeg_destroy_decompress(&info);
                throw;
            }
        }
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return JpegRead::Done;
}

// Up to `maxBytes` of a regular file; nothing when it cannot be read.
// `whole` tells whether that was all of it.
std::optional<std::vector<uint8_t>> ReadFileStart(const std::string& path, std::size_t maxBytes,
                                                  bool& whole) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    std::optional<std::vector<uint8_t>> bytes;
    struct stat info {};
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
        const auto size = static_cast<std::size_t>(info.st_size);
        bytes.emplace(std::min(size, maxBytes));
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
        whole = got >= size;
    }
    ::close(fd);
    return bytes;
}

bool LooksLikeJpeg(std::span<const uint8_t> bytes) {
    return bytes.size() >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF;
}

std::string LocalPath(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

} // namespace

JpegRead ReadJpegPixels(const std::string& path, std::size_t limitBytes, JpegPixels& decoded) {
    bool whole = false;
    const auto bytes = ReadFileStart(path, SIZE_MAX, whole);
    if (!bytes || !LooksLikeJpeg(*bytes))
        return JpegRead::NotOurs;
    int width = 0, height = 0;
    return Decode(*bytes, width, height, &decoded, limitBytes);
}

JpegRead ReadJpegLines(const std::string& path, std::size_t limitBytes, int& width, int& height,
                       const JpegLineReceiver& line) {
    bool whole = false;
    const auto bytes = ReadFileStart(path, SIZE_MAX, whole);
    if (!bytes || !LooksLikeJpeg(*bytes))
        return JpegRead::NotOurs;
    return Decode(*bytes, width, height, nullptr, limitBytes, &line);
}

JpegRead ReadJpegSize(const std::string& path, int& width, int& height) {
    // The header is near the start; a file with a long preamble (large
    // embedded data before the frame) is read whole.
    bool whole = false;
    auto bytes = ReadFileStart(path, 64 * 1024, whole);
    if (!bytes || !LooksLikeJpeg(*bytes))
        return JpegRead::NotOurs;
    JpegRead outcome = Decode(*bytes, width, height, nullptr, 0);
    if (outcome == JpegRead::Broken && !whole) {
        bytes = ReadFileStart(path, SIZE_MAX, whole);
        outcome = bytes ? Decode(*bytes, width, height, nullptr, 0) : JpegRead::NotOurs;
    }
    return outcome;
}

// As large as Qt's reader would allocate, and no larger (0 is no limit).
std::size_t JpegAllocationLimit() {
    const int megabytes = QImageReader::allocationLimit();
    return megabytes > 0 ? static_cast<std::size_t>(megabytes) * 1024 * 1024 : SIZE_MAX;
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

std::optional<QImage> ReadJpegFile(const QString& path) {
    JpegPixels decoded;
    switch (ReadJpegPixels(LocalPath(path), JpegAllocationLimit(), decoded)) {
    case JpegRead::NotOurs: return std::nullopt;
    case JpegRead::Broken: return QImage();
    case JpegRead::Done: return ToImage(std::move(decoded));
    }
    return std::nullopt;
}

std::optional<QSize> ReadJpegFileSize(const QString& path) {
    int width = 0, height = 0;
    switch (ReadJpegSize(LocalPath(path), width, height)) {
    case JpegRead::NotOurs: return std::nullopt;
    case JpegRead::Broken: return QSize();
    case JpegRead::Done: return QSize(width, height);
    }
    return std::nullopt;
}
