// The skin's JPEG files decoded by our reader give exactly the pixels Qt's
// JPEG reader gives; what it does not take is left to Qt.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImageReader>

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
    }
    // A JPEG start followed by nothing a JPEG holds: unreadable, as for Qt.
    const QString broken = WriteFile(dir, "broken.jpg", QByteArray("\xFF\xD8\xFF\xE0junk", 8));
    ASSERT_TRUE(ReadJpegFile(broken).has_value());
    EXPECT_TRUE(ReadJpegFile(broken)->isNull());
    EXPECT_FALSE(ReadJpegFileSize(broken)->isValid());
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
    EXPECT_TRUE(LoadSkinImage(png) == image);
    EXPECT_EQ(SkinImageFileSize(png), image.size());
    const QString missing = QString::fromStdString((dir.path() / "missing.jpg").string());
    EXPECT_FALSE(ReadJpegFile(missing).has_value());
    EXPECT_TRUE(LoadSkinImage(missing).isNull());
}

} // namespace
