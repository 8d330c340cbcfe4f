// What the start-up thread prepares is exactly what the start-up steps would
// read themselves, and it never hides a broken skin file.
#include <gtest/gtest.h>

#include <QFile>

#include "QtTestApp.h"
#include "ShippedData.h"
#include "TempDir.h"
#include "app/StartupPrefetch.h"
#include "ui/JpegFile.h"
#include "device/hid/SimulatedMouse.h"
#include "ui/SkinImages.h"

namespace {

const std::string kSkins = VORNEL_DATA_DIR "/skins";

// The lambda keeps its own copy of the path, so the callable stays usable after the caller's
// string is gone.
std::function<std::string()> In(const std::string& skins) {
    return [skins] { return skins; };
}

// Takes each prepared result once and compares it with a direct read of the same source, then
// takes each again to show that a result is handed out a single time.
TEST(StartupPrefetch, GivesWhatTheStepsWouldReadThemselvesOnce) {
    TestApp();
    SimulatedMouse mouse;
    StartupPrefetch prefetch(In(kSkins), JpegAllocationLimit(), mouse);

    const std::map<std::string, QSize> sizes = prefetch.TakeImageSizes(kSkins);
    for (const SkinImage::Group& group : SkinImage::Groups()) {
        // A separate list, so the mask goes through the same checks as the images while the group
        // stays unchanged.
        std::vector<std::string_view> names = group.images;
        names.push_back(group.mask);
        for (std::string_view name : names) {
            const QString path = SkinImagePath(kSkins, name);
            // The map is keyed by full path. Stopping here on a missing key keeps at() below from
            // throwing.
            ASSERT_TRUE(sizes.contains(path.toStdString())) << path.toStdString();
            EXPECT_EQ(sizes.at(path.toStdString()), SkinImageFileSize(path)) << path.toStdString();
        }
    }
    const auto outline = prefetch.TakeOutline(kSkins);
    ASSERT_TRUE(outline.has_value());
    const QImage mask = LoadSkinImage(SkinImagePath(kSkins, SkinImage::MainMask));
    EXPECT_EQ(QSize(outline->width, outline->height), mask.size());
    // The outline is prepared as rectangles, so it is turned back into a region before comparing
    // it with one built directly from the mask.
    EXPECT_EQ(FromRegionRects(outline->bands), BuildWindowOutline(mask));
    const auto interfaces = prefetch.TakeInterfaces();
    ASSERT_TRUE(interfaces.has_value());
    const auto expected = mouse.EnumerateInterfaces();
    // The loop indexes both lists together, so unequal lengths must end the test first.
    ASSERT_EQ(interfaces->size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ((*interfaces)[i]->path, expected[i]->path);

    EXPECT_TRUE(prefetch.TakeImageSizes(kSkins).empty());
    EXPECT_FALSE(prefetch.TakeOutline(kSkins).has_value());
    EXPECT_FALSE(prefetch.TakeInterfaces().has_value());
}

TEST(StartupPrefetch, AnotherSkinFolderGetsNothing) {
    TestApp();
    SimulatedMouse mouse;
    StartupPrefetch prefetch(In(kSkins), JpegAllocationLimit(), mouse);
    // The prefetch read kSkins, so a request naming a different folder must come back empty rather
    // than with sizes from the wrong skin.
    EXPECT_TRUE(prefetch.TakeImageSizes(kSkins + "/elsewhere").empty());
    EXPECT_FALSE(prefetch.TakeOutline(kSkins + "/elsewhere").has_value());
}

// A skin folder with one file spoilt: the broken-skin check over the sizes
// read ahead names the same file, for the same reason, as the check alone.
TEST(StartupPrefetch, ABrokenSkinFileIsStillFound) {
    TestApp();
    struct Case {
        const char* what;
        std::string_view file;
        QByteArray content; // empty: the file is removed
    };
    const Case cases[] = {
        {"mask missing", SkinImage::MainMask, {}},
        {"image missing", SkinImage::MainDown, {}},
        {"mask not an image", SkinImage::MainMask, QByteArray("not an image")},
        {"image a cut JPEG header", SkinImage::MainOver, QByteArray("\xFF\xD8\xFF\xE0junk", 8)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case spoils a fresh copy, so damage from one case cannot show up in the next.
        TempDir dir;
        CopyShippedSkinAndMacros(dir.path());
        const std::string skins = (dir.path() / "skins").string();
        const QString path = SkinImagePath(skins, c.file);
        if (c.content.isEmpty()) {
            QFile::remove(path);
        } else {
            // The file object closes at the end of this block, which writes the bytes out before
            // the prefetch below can read them.
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(c.content);
        }
        SimulatedMouse mouse;
        StartupPrefetch prefetch(In(skins), JpegAllocationLimit(), mouse);
        const auto ahead = FindBrokenSkinImage(skins, prefetch.TakeImageSizes(skins));
        const auto alone = FindBrokenSkinImage(skins);
        // The check without prefetched sizes must itself find the damage, otherwise the comparison
        // would prove nothing.
        ASSERT_TRUE(alone.has_value());
        ASSERT_TRUE(ahead.has_value());
        EXPECT_EQ(ahead->file, alone->file);
        EXPECT_EQ(ahead->tooSmall, alone->tooSmall);
        // The outline comes from the mask alone, so only the two mask cases can expect it to be
        // absent.
        if (c.file == SkinImage::MainMask) {
            EXPECT_FALSE(prefetch.TakeOutline(skins).has_value());
        }
    }
}

} // namespace
