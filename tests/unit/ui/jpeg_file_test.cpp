// The skin's JPEG files decoded by our reader give exactly the pixels Qt's
// JPEG reader gives; what it does not take is left to Qt.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <cstring>

#include "QtTestApp.h"
#include "TempDir.h"
#include "ui/JpegFile.h"
#include "ui/SkinImages.h"

namespace {

QImage DecodedByQt(const QString& path) {
    QImageReader reader(path);
    reader.setAutoTransform(false);
    return reader.read().convertToFormat(QImage::Format_RGB32);
}

// The file as ReadJpegLines delivers it, the lines put together; a null
// image when it refuses the file.
QImage DecodedByLines(const QString& path, std::size_t limitBytes = JpegAllocationLimit()) {
    int width = 0, height = 0, lines = 0;
    QImage image;
    const JpegRead read = ReadJpegLines(path.toStdString(), limitBytes, width, height, [&](const uint32_t* pixels) {
        if (image.isNull())
            image = QImage(width, height, QImage::Format_RGB32);
        std::memcpy(image.scanLine(lines++), pixels, static_cast<std::size_t>(width) * 4);
    });
    EXPECT_EQ(read == JpegRead::Done, lines == height && lines > 0) << path.toStdString();
    return read == JpegRead::Done ? image : QImage();
}

QString WriteFile(const TempDir& dir, const char* name, const QByteArray& bytes) {
    const QString path = QString::fromStdString((dir.path() / name).string());
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
}

QByteArray Encoded(const QImage& image, const char* format, int quality = 90) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format, quality);
    return bytes;
}

QImage Gradient(QImage::Format format) {
    QImage image(37, 23, format);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, format == QImage::Format_Grayscale8 ? qRgb(x * 6, x * 6, x * 6)
                                                                    : qRgb(x * 6, y * 11, (x + y) * 4));
    return image;
}

TEST(JpegFile, EveryShippedSkinImageDecodesAsQtDecodesIt) {
    TestApp();
    const QDir skins(QStringLiteral(VORNEL_DATA_DIR "/skins"));
    const QStringList files = skins.entryList({QStringLiteral("*.jpg")}, QDir::Files);
    ASSERT_GE(files.size(), 23);
    for (const QString& name : files) {
        const QString path = skins.filePath(name);
        const std::optional<QImage> ours = ReadJpegFile(path);
        ASSERT_TRUE(ours.has_value()) << name.toStdString();
        const QImage qt = DecodedByQt(path);
        EXPECT_EQ(ours->format(), QImage::Format_RGB32);
        EXPECT_TRUE(*ours == qt) << name.toStdString();
        EXPECT_TRUE(DecodedByLines(path) == qt) << name.toStdString();
        EXPECT_EQ(ReadJpegFileSize(path), std::optional<QSize>(qt.size())) << name.toStdString();
    }
}

TEST(JpegFile, GreyAndDamagedFilesAsQtReadsThem) {
    TestApp();
    TempDir dir;
    const QByteArray colour = Encoded(Gradient(QImage::Format_RGB32), "JPG");
    const QString grey = WriteFile(dir, "grey.jpg", Encoded(Gradient(QImage::Format_Grayscale8), "JPG"));
    // Cut in the middle of the scan: the library fills the rest, as for Qt.
    const QString cut = WriteFile(dir, "cut.jpg", colour.left(colour.size() * 2 / 3));
    for (const QString& path : {grey, cut}) {
        const std::optional<QImage> ours = ReadJpegFile(path);
        ASSERT_TRUE(ours.has_value()) << path.toStdString();
        EXPECT_TRUE(*ours == DecodedByQt(path)) << path.toStdString();
        EXPECT_TRUE(DecodedByLines(path) == *ours) << path.toStdString();
    }
    // A JPEG start followed by nothing a JPEG holds: unreadable, as for Qt.
    const QString broken = WriteFile(dir, "broken.jpg", QByteArray("\xFF\xD8\xFF\xE0junk", 8));
    ASSERT_TRUE(ReadJpegFile(broken).has_value());
    EXPECT_TRUE(ReadJpegFile(broken)->isNull());
    EXPECT_FALSE(ReadJpegFileSize(broken)->isValid());
    int width = 0, height = 0;
    EXPECT_EQ(ReadJpegLines(broken.toStdString(), JpegAllocationLimit(), width, height, [](const uint32_t*) {}),
              JpegRead::Broken);
    EXPECT_TRUE(LoadSkinImage(broken).isNull());
    EXPECT_FALSE(SkinImageFileSize(broken).isValid());
}

TEST(JpegFile, OtherFormatsAreLeftToQt) {
    TestApp();
    TempDir dir;
    // A PNG under a skin image's name still draws.
    const QImage image = Gradient(QImage::Format_RGB32);
    const QString png = WriteFile(dir, "main_normal.jpg", Encoded(image, "PNG"));
    EXPECT_FALSE(ReadJpegFile(png).has_value());
    EXPECT_FALSE(ReadJpegFileSize(png).has_value());
    int width = 0, height = 0;
    EXPECT_EQ(ReadJpegLines(png.toStdString(), JpegAllocationLimit(), width, height, [](const uint32_t*) {}),
              JpegRead::NotOurs);
    EXPECT_TRUE(LoadSkinImage(png) == image);
    EXPECT_EQ(SkinImageFileSize(png), image.size());
    const QString missing = QString::fromStdString((dir.path() / "missing.jpg").string());
    EXPECT_FALSE(ReadJpegFile(missing).has_value());
    EXPECT_TRUE(LoadSkinImage(missing).isNull());
}

// An image with more pixels than the limit allows is refused whole, whether
// decoded at once or line by line: no line is handed out.
TEST(JpegFile, TheAllocationLimitRefusesLargerImages) {
    TestApp();
    TempDir dir;
    const QString path = WriteFile(dir, "big.jpg", Encoded(Gradient(QImage::Format_RGB32), "JPG"));
    const std::size_t exact = 37 * 23 * 4;
    for (const std::size_t limit : {exact - 1, exact}) {
        const bool fits = limit == exact;
        JpegPixels pixels;
        EXPECT_EQ(ReadJpegPixels(path.toStdString(), limit, pixels), fits ? JpegRead::Done : JpegRead::Broken);
        EXPECT_EQ(DecodedByLines(path, limit).isNull(), !fits) << limit;
    }
}

} // namespace
