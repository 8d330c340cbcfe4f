// GnomePointerSettings against GSettings' key-file back end in a private
// folder, with the GNOME peripherals schema compiled there. Every GIO
// default is fixed per process, so main() sets the environment first; run
// with --no-schema (and only the WithoutTheSchema test) the schema is
// nowhere to be found.
#include <gio/gio.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "TempDir.h"
#include "platform/GnomePointerSettings.h"
#include "platform/PointerSettingsKeeper.h"

namespace fs = std::filesystem;

namespace {

TempDir* g_dir = nullptr;
bool g_noSchema = false;
constexpr const char* kGroup = "org/gnome/desktop/peripherals/mouse";

std::string KeyFilePath() { return g_dir->File("config/glib-2.0/settings/keyfile"); }

// The speed the back end's file holds, as the desktop would read it.
std::optional<double> SpeedInFile() {
    GKeyFile* file = g_key_file_new();
    std::optional<double> speed;
    if (g_key_file_load_from_file(file, KeyFilePath().c_str(), G_KEY_FILE_NONE, nullptr)) {
        GError* error = nullptr;
        const double value = g_key_file_get_double(file, kGroup, "speed", &error);
        if (error)
            g_error_free(error);
        else
            speed = value;
    }
    g_key_file_free(file);
    return speed;
}

// The user's own speed, there before the program starts.
void WriteUserSpeed(double speed) {
    fs::create_directories(fs::path(KeyFilePath()).parent_path());
    g_dir->Write("config/glib-2.0/settings/keyfile",
                 "[" + std::string(kGroup) + "]\nspeed=" + std::to_string(speed) + "\n");
}

bool CompileSchema(const fs::path& into) {
    fs::create_directories(into);
    for (const char* name : {"org.gnome.desktop.peripherals.gschema.xml", "org.gnome.desktop.enums.xml"})
        fs::copy_file(fs::path(GNOME_SCHEMA_DIR) / name, into / name);
    const std::string command = "glib-compile-schemas '" + into.string() + "'";
    return std::system(command.c_str()) == 0;
}

} // namespace

TEST(GnomePointerSettings, ReadsTheUsersSpeedAndWritesTheProfiles) {
    GnomePointerSettings settings;
    EXPECT_EQ(settings.PointerSpeed(), 13); // the user's 0.3
    settings.SetPointerSpeed(14);           // DPI_SPEED 7
    ASSERT_TRUE(settings.Flush());
    ASSERT_TRUE(SpeedInFile());
    EXPECT_DOUBLE_EQ(*SpeedInFile(), 0.4);
    EXPECT_EQ(settings.PointerSpeed(), 14);
    settings.SetPointerSpeed(10);
    ASSERT_TRUE(settings.Flush());
    ASSERT_TRUE(SpeedInFile());
    EXPECT_DOUBLE_EQ(*SpeedInFile(), 0.0);
}

// At the end the user's own speed is back to the last bit, one off the
// program's scale included; a speed the user never set goes back to being
// the desktop's default (no value of the user's in the file).
TEST(GnomePointerSettings, TheEndLeavesTheUsersOwnSpeed) {
    GSettings* user = g_settings_new("org.gnome.desktop.peripherals.mouse");
    for (const std::optional<double> own : {std::optional<double>(0.33), std::optional<double>()}) {
        if (own)
            g_settings_set_double(user, "speed", *own);
        else
            g_settings_reset(user, "speed");
        g_settings_sync();
        TempDir keep;
        PointerSettingsKeeper keeper(std::make_unique<GnomePointerSettings>(), keep.File("kept"));
        keeper.SetPointerSpeed(14);
        keeper.RestoreDesktopSettings();
        EXPECT_EQ(SpeedInFile(), own) << (own ? "set" : "default");
    }
    g_settings_set_double(user, "speed", 0.3); // the other tests' user
    g_settings_sync();
    g_object_unref(user);
}

TEST(GnomePointerSettings, SpeedsMapOntoTheDesktopsRange) {
    struct Case {
        int speed;
        double written;
    };
    // The profile's ten steps span 1..18; values beyond 1..20 are held there.
    const Case cases[] = {{1, -0.9}, {2, -0.8}, {8, -0.2}, {18, 0.8}, {20, 1.0}, {0, -0.9}, {25, 1.0}};
    GnomePointerSettings settings;
    for (const Case& c : cases) {
        settings.SetPointerSpeed(c.speed);
        ASSERT_TRUE(settings.Flush());
        ASSERT_TRUE(SpeedInFile()) << c.speed;
        EXPECT_NEAR(*SpeedInFile(), c.written, 1e-9) << c.speed;
    }
}

TEST(GnomePointerSettings, GnomeSaysItKeepsTheWheelLines) {
    GnomePointerSettings settings;
    EXPECT_EQ(settings.WheelLines(), std::nullopt);
    EXPECT_TRUE(settings.DesktopKeepsWheelLines());
    EXPECT_FALSE(settings.DesktopKeepsPointerSpeed());
}

TEST(GnomePointerSettings, WithoutTheSchemaNothingIsReadOrWritten) {
    GnomePointerSettings settings; // GIO would abort here on a missing schema
    EXPECT_EQ(settings.PointerSpeed(), std::nullopt);
    settings.SetPointerSpeed(14);
    EXPECT_EQ(SpeedInFile(), 0.3); // the user's file untouched
}

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    g_noSchema = argc > 1 && std::strcmp(argv[1], "--no-schema") == 0;
    TempDir dir;
    g_dir = &dir;
    // No system schema may leak in: the data folders hold nothing.
    fs::create_directories(dir.path() / "data");
    setenv("XDG_DATA_DIRS", dir.File("data").c_str(), 1);
    setenv("XDG_DATA_HOME", dir.File("data").c_str(), 1);
    setenv("XDG_CONFIG_HOME", dir.File("config").c_str(), 1);
    setenv("GSETTINGS_BACKEND", "keyfile", 1);
    if (g_noSchema) {
        unsetenv("GSETTINGS_SCHEMA_DIR");
    } else {
        if (!CompileSchema(dir.path() / "schemas"))
            return 1;
        setenv("GSETTINGS_SCHEMA_DIR", dir.File("schemas").c_str(), 1);
    }
    WriteUserSpeed(0.3);
    return RUN_ALL_TESTS();
}
