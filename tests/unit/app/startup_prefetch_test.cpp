// What the start-up thread prepares is exactly what the start-up steps would
// read themselves, and it never hides a broken skin file.
#include <gtest/gtest.h>

#include <QFile>

#include "QtTestApp.h"
#include "ShippedData.h"
#include "TempDir.h"
#include "app/StartupPrefetch.h"
#include "device/DeviceDiscovery.h"
#include "device/FeatureReport.h"
#include "device/InputListener.h"
#include "device/hid/SimulatedMouse.h"
#include "ui/SkinImages.h"

namespace {

const std::string kSkins = VORNEL_DATA_DIR "/skins";

std::function<std::string()> In(const std::string& skins) {
    return [skins] { return skins; };
}

TEST(StartupPrefetch, GivesWhatTheStepsWouldReadThemselvesOnce) {
    TestApp();
    SimulatedMouse mouse;
    StartupPrefetch prefetch(In(kSkins), JpegAllocationLimit(), mouse);

    const std::map<std::string, QSize> sizes = prefetch.TakeImageSizes(kSkins);
    for (const SkinImage::Group& group : SkinImage::Groups()) {
        std::vector<std::string_view> names = group.images;
        names.push_back(group.mask);
        for (std::string_view name : names) {
            const QString path = SkinImagePath(kSkins, name);
            ASSERT_TRUE(sizes.contains(path.toStdString())) << path.toStdString();
            EXPECT_EQ(sizes.at(path.toStdString()), SkinImageFileSize(path)) << path.toStdString();
        }
    }
    const std::optional<QImage> mask = prefetch.TakeMask(kSkins);
    ASSERT_TRUE(mask.has_value());
    EXPECT_TRUE(*mask == LoadSkinImage(SkinImagePath(kSkins, SkinImage::MainMask)));
    std::unique_ptr<DeviceState> found = prefetch.TakeMouse();
    ASSERT_TRUE(found);

    EXPECT_TRUE(prefetch.TakeImageSizes(kSkins).empty());
    EXPECT_FALSE(prefetch.TakeMask(kSkins).has_value());
    EXPECT_FALSE(prefetch.TakeMouse());
}

// The mouse found on the thread, once adopted, is the mouse FindMouse finds
// and opens itself: same path, collections and lengths, and its handles work.
TEST(StartupPrefetch, TheMouseFoundAheadIsTheOneFindMouseFinds) {
    SimulatedMouse mouse;
    DeviceState alone;
    ASSERT_TRUE(FindMouse(alone, mouse));

    StartupPrefetch prefetch(In(kSkins), JpegAllocationLimit(), mouse);
    std::unique_ptr<DeviceState> found = prefetch.TakeMouse();
    ASSERT_TRUE(found);
    DeviceState adopted;
    ASSERT_TRUE(AdoptMouse(adopted, *found, mouse));
    EXPECT_TRUE(adopted.devicePresent);
    EXPECT_EQ(adopted.devicePath, alone.devicePath);
    EXPECT_EQ(adopted.inputCaps.usagePage, alone.inputCaps.usagePage);
    EXPECT_EQ(adopted.featureCaps.usagePage, alone.featureCaps.usagePage);
    EXPECT_EQ(adopted.inputReportLength, alone.inputReportLength);
    EXPECT_EQ(adopted.featureReportLength, alone.featureReportLength);
    EXPECT_EQ(found->readHandle, kNoHandle);
    EXPECT_EQ(found->writeHandle, kNoHandle);

    mouse.ClearReports();
    SendExitNotice(adopted, mouse);
    EXPECT_EQ(mouse.Reports().size(), 1u);
    mouse.InjectInputReport({kInputReportId, 0xF5, 0x01});
    std::vector<uint8_t> buffer(adopted.inputReportLength);
    EXPECT_GT(mouse.ReadInputReport(adopted.readHandle, buffer), 0);
}

// Unplugged before start: the search ahead finds nothing, as FindMouse would.
TEST(StartupPrefetch, NoMouseIsFoundWhenItIsUnplugged) {
    SimulatedMouse mouse;
    mouse.Unplug();
    StartupPrefetch prefetch(In(kSkins), JpegAllocationLimit(), mouse);
    std::unique_ptr<DeviceState> found = prefetch.TakeMouse();
    ASSERT_TRUE(found);
    DeviceState adopted;
    EXPECT_FALSE(AdoptMouse(adopted, *found, mouse));
    EXPECT_EQ(adopted.readHandle, kNoHandle);
    EXPECT_EQ(adopted.writeHandle, kNoHandle);
}

TEST(StartupPrefetch, AnotherSkinFolderGetsNothing) {
    TestApp();
    SimulatedMouse mouse;
    StartupPrefetch prefetch(In(kSkins), JpegAllocationLimit(), mouse);
    EXPECT_TRUE(prefetch.TakeImageSizes(kSkins + "/elsewhere").empty());
    EXPECT_FALSE(prefetch.TakeMask(kSkins + "/elsewhere").has_value());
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
        TempDir dir;
        CopyShippedSkinAndMacros(dir.path());
        const std::string skins = (dir.path() / "skins").string();
        const QString path = SkinImagePath(skins, c.file);
        if (c.content.isEmpty()) {
            QFile::remove(path);
        } else {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(c.content);
        }
        SimulatedMouse mouse;
        StartupPrefetch prefetch(In(skins), JpegAllocationLimit(), mouse);
        const auto ahead = FindBrokenSkinImage(skins, prefetch.TakeImageSizes(skins));
        const auto alone = FindBrokenSkinImage(skins);
        ASSERT_TRUE(alone.has_value());
        ASSERT_TRUE(ahead.has_value());
        EXPECT_EQ(ahead->file, alone->file);
        EXPECT_EQ(ahead->tooSmall, alone->tooSmall);
        if (c.file == SkinImage::MainMask) {
            EXPECT_FALSE(prefetch.TakeMask(skins).has_value());
        }
    }
}

} // namespace
