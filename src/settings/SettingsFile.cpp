#include "settings/SettingsFile.h"

#include <array>
#include <string>

#include "settings/IniStore.h"
#include "settings/ProfileSettings.h"

// Every call builds its own section name and value texts: the playback thread
// saves DPI_LEVEL and USB_SPEED while the window thread may load or save.
namespace {

constexpr std::size_t kShortLimit = 4; // most keys are read into a 5-character buffer
constexpr std::size_t kStageLimit = 9; // DPI_SET*, DPI_SET_EN* into a 10-character buffer

constexpr const char* kInit = "Init";
constexpr const char* kCurConfig = "CurConfig";
constexpr const char* kVerSel = "VER_SEL";

std::string IndexedKey(const char* name, int index) { return name + std::to_string(index); }

} // namespace

std::string ProfileSection(int number) { return "Config" + std::to_string(number); }

std::string FactorySection(int number, int32_t language) {
    if (number == 5 && language == 1)
        return "CfgReset_EN5";
    return "CfgReset" + std::to_string(number);
}

namespace {

void ReadProfile(ProfileSettings& p, ini::Snapshot& f, const std::string& section) {
    auto num = [&](const std::string& key, std::size_t limit) {
        return f.ReadInt(section, key, limit);
    };
    // uint8 fields keep the low 8 bits of the number.
    auto low8 = [](int32_t v) { return static_cast<uint8_t>(v); };

    for (int i = 0; i < kButtonSlots; ++i)
        p.K[i] = num(IndexedKey("K", i), kShortLimit);
    p.WHEEL_STATUS = num("WHEEL_STATUS", kShortLimit);
    p.MACRO_MODE2 = num("MACRO_MODE2", kShortLimit);
    p.DPI_LEVEL = num("DPI_LEVEL", kShortLimit);
    for (int j = 0; j < kDpiStages; ++j) {
        p.DPI_SET[j] = low8(num(IndexedKey("DPI_SET", j), kStageLimit));
        p.DPI_SET_EN[j] = num(IndexedKey("DPI_SET_EN", j), kStageLimit) != 0 ? 1 : 0;
    }
    p.LED_STATUS = low8(num("LED_STATUS", kShortLimit));
    p.DPI_SPEED = low8(num("DPI_SPEED", kShortLimit));
    p.WHEEL_SPEED = low8(num("WHEEL_SPEED", kShortLimit));
    p.USB_SPEED = low8(num("USB_SPEED", kShortLimit));
    p.FIRE_TIME = num("FIRE_TIME", kShortLimit);
}

} // namespace

void LoadProfile(ProfileSettings& p, const std::string& file, const std::string& section) {
    ini::Snapshot f = ini::Snapshot::Load(file);
    ReadProfile(p, f, section);
}

bool LoadProfileIfPresent(ProfileSettings& p, const std::string& file, const std::string& section) {
    // One read of the file: the section found is the section loaded.
    ini::Snapshot f = ini::Snapshot::Load(file);
    if (!f.HasSection(section))
        return false;
    ReadProfile(p, f, section);
    return true;
}

std::vector<ini::KeyValue> ProfileEntries(const ProfileSettings& live) {
    const ProfileSettings p = live; // one snapshot of the fields, taken once
    auto text = [](int32_t v) { return std::to_string(v); };
    std::vector<ini::KeyValue> e;
    e.reserve(22);
    for (int i = 0; i < kButtonSlots; ++i)
        e.push_back({IndexedKey("K", i), text(p.K[i])});
    e.push_back({"DPI_LEVEL", text(p.DPI_LEVEL)});
    e.push_back({"WHEEL_STATUS", text(p.WHEEL_STATUS)});
    e.push_back({"MACRO_MODE2", text(p.MACRO_MODE2)});
    for (int j = 0; j < kDpiStages; ++j) {
        e.push_back({IndexedKey("DPI_SET", j), text(p.DPI_SET[j])});
        e.push_back({IndexedKey("DPI_SET_EN", j), text(p.DPI_SET_EN[j] != 0 ? 1 : 0)});
    }
    e.push_back({"LED_STATUS", text(p.LED_STATUS)});
    e.push_back({"DPI_SPEED", text(p.DPI_SPEED)});
    e.push_back({"WHEEL_SPEED", text(p.WHEEL_SPEED)});
    e.push_back({"USB_SPEED", text(p.USB_SPEED)});
    e.push_back({"FIRE_TIME", text(p.FIRE_TIME)});
    return e;
}

bool SaveProfile(const ProfileSettings& profile, const std::string& file, int number) {
    // The 22 keys go into the file in one replacement; each key is written
    // exactly as a single write of it would be.
    const std::vector<ini::KeyValue> entries = ProfileEntries(profile);
    return ini::WriteStrings(file, ProfileSection(number), entries);
}

void SaveDpiLevel(const ProfileSettings& profile, const std::string& file, int number) {
    (void)ini::WriteInt(file, ProfileSection(number), "DPI_LEVEL", profile.DPI_LEVEL);
}

void SaveUsbSpeed(const ProfileSettings& profile, const std::string& file, int number) {
    (void)ini::WriteInt(file, ProfileSection(number), "USB_SPEED", profile.USB_SPEED);
}

int32_t ReadProfileNumber(const std::string& file) {
    return ini::ReadInt(file, kInit, kCurConfig, kShortLimit);
}

void WriteProfileNumber(const std::string& file, int32_t number) {
    (void)ini::WriteInt(file, kInit, kCurConfig, number);
}

uint8_t ReadLanguage(const std::string& file) {
    return static_cast<uint8_t>(ini::ReadInt(file, kInit, kVerSel, kShortLimit));
}

void WriteLanguage(const std::string& file, int language) {
    (void)ini::WriteInt(file, kInit, kVerSel, language);
}
