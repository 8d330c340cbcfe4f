// The shipped program icon is still what the skin generator draws.
#include <gtest/gtest.h>

#include <QImage>
#include <QProcess>

#include "QtTestApp.h"
#include "TempDir.h"
#include "ui/ProgramIcon.h"

namespace {

#ifdef VORNEL_SKINGEN
TEST(ProgramIconGenerator, ShippedIconsAreWhatTheGeneratorDrawsNow) {
    TestApp();
    TempDir dir;
    ASSERT_EQ(QProcess::execute(QStringLiteral(VORNEL_SKINGEN), {QString::fromStdString(dir.path().string())}), 0);
    const std::string shippedSkins = std::string(VORNEL_DATA_DIR) + "/skins";
    for (int size : kProgramIconSizes) {
        const QImage shipped = QImage(ProgramIconPath(shippedSkins, size)).convertToFormat(QImage::Format_ARGB32);
        const QImage fresh = QImage(ProgramIconPath(dir.path().string(), size)).convertToFormat(QImage::Format_ARGB32);
        // Both sizes are settled before the loop, since it reads the two images at the same
        // coordinates and must stay inside each.
        ASSERT_EQ(shipped.size(), QSize(size, size)) << size;
        ASSERT_EQ(fresh.size(), shipped.size()) << size;
        // Rasterisers may differ in the last bits of an edge.
        long far = 0;
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                const QRgb a = shipped.pixel(x, y), b = fresh.pixel(x, y);
                // A pixel counts once, by its most different channel, and only when that differs
                // by more than 48.
                far += std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                 std::abs(qBlue(a) - qBlue(b)), std::abs(qAlpha(a) - qAlpha(b))}) > 48;
            }
        // Integer division allows one far pixel in 200: a 32 px icon may have 1024 / 200 = 5.
        EXPECT_LE(far, size * size / 200) << size << " px: run skingen on data/skins";
    }
    const std::string svg = "/icons/hicolor/scalable/apps/vornel.svg";
    // The vector icon has no rasteriser differences, so it must match byte for byte. The check
    // after it keeps two equal texts without a drawing from passing.
    EXPECT_EQ(TempDir::Read(shippedSkins + svg), TempDir::Read(dir.path().string() + svg));
    EXPECT_NE(TempDir::Read(shippedSkins + svg).find("<svg"), std::string::npos);
}
#endif

} // namespace
