/*
 * Builds two 256-entry tables at compile time and answers name and code lookups from them. The
 * first table gives each key code its name and virtual key; the second is derived from it and runs
 * the other way, so a key is added or changed only in the first. Both are indexed by a uint8_t,
 * which cannot leave the table, so the lookups need no range check.
 */
#include "macro/KeyNames.h"

#include <array>
#include <string_view>

namespace {

// Outside 0..255, so it cannot be mistaken for a virtual-key code.
constexpr int kNoVirtualKey = -1;

struct KeyInfo {
    // These defaults stay on the codes that neither a range nor a named row fills.
    std::string_view name = "NON-AVAILABLE";
    int virtualKey = kNoVirtualKey;
};

struct Named {
    uint8_t code;
    std::string_view name;
    int virtualKey;
};

// Keys with a name of their own. Letters, digits and the numbered ranges are
// filled in by rule below.
constexpr Named kNamedKeys[] = {
    {39, "0", 48},          {40, "RETURN", 13},     {41, "ESCAPE", 27},
    {42, "BACK", 8},        {43, "TAB", 9},         {44, "SPACE", 32},
    {45, "-", 189},         {46, "+", 187},         {47, "[{", 219},
    {48, "]}", 221},        {49, "\\|", 220},       {50, "`~", 192},
    {51, ";:", 186},        {52, " ' ", 222},       {54, ",", 188},
    {55, ".", 190},         {56, "/?", 191},        {57, "CAPITAL", 20},
    {70, "SNAPSHOT", 44},   {71, "SCROLL", 145},    {72, "PAUSE", 19},
    {73, "INSERT", 45},     {74, "HOME", 36},       {75, "PRIOR", 33},
    {76, "DELETE", 46},     {77, "END", 35},        {78, "NEXT", 34},
    {79, "RIGHT", 39},      {80, "LEFT", 37},       {81, "DOWN", 40},
    {82, "UP", 38},         {83, "NUMLOCK", 144},   {84, "DIVIDE", 111},
    {85, "MULTIPLY", 106},  {86, "SUBTRACT", 109},  {87, "ADD", 107},
    {98, "NUMPAD0", 96},    {99, "DECIMAL", 110},   {101, "APPS", 93},
    {116, "EXECUTE", 43},   {117, "HELP", 47},      {118, "MENU", kNoVirtualKey},
    {119, "SELECT", 41},    {156, "CLEAR", 12},     {159, "SEPARATOR", 108},
    {224, "LCONTROL", 162}, {225, "LSHIFT", 160},   {226, "LMENU", 164},
    {227, "LWIN", 91},      {228, "RCONTROL", 163}, {229, "RSHIFT", 161},
    {230, "RMENU", 165},    {231, "RWIN", 92},      {240, "L-KEY", 240},
    {241, "R-KEY", 241},    {242, "M-KEY", 242},
};

constexpr std::string_view kLetters[] = {"A", "B", "C", "D", "E", "F", "G", "H", "I",
                                         "J", "K", "L", "M", "N", "O", "P", "Q", "R",
                                         "S", "T", "U", "V", "W", "X", "Y", "Z"};
// "0" is a named row instead: its key code 39 follows that of "9", but its virtual key 48 comes
// before that of "1", so one offset cannot serve both. NUMPAD0 is kept out of the numpad range for
// the same reason.
constexpr std::string_view kDigits[] = {"1", "2", "3", "4", "5", "6", "7", "8", "9"};
constexpr std::string_view kFunctionKeys[] = {
    "F1",  "F2",  "F3",  "F4",  "F5",  "F6",  "F7",  "F8",  "F9",  "F10", "F11", "F12",
    "F13", "F14", "F15", "F16", "F17", "F18", "F19", "F20", "F21", "F22", "F23", "F24"};
constexpr std::string_view kNumpad[] = {"NUMPAD1", "NUMPAD2", "NUMPAD3", "NUMPAD4", "NUMPAD5",
                                        "NUMPAD6", "NUMPAD7", "NUMPAD8", "NUMPAD9"};

constexpr std::array<KeyInfo, 256> BuildKeys() {
    std::array<KeyInfo, 256> keys{};
    for (int i = 0; i < 26; ++i)
        keys[4 + i] = {kLetters[i], 65 + i};
    for (int i = 0; i < 9; ++i)
        keys[30 + i] = {kDigits[i], 49 + i};
    // F1 to F24 take two loops because the key codes jump from 69 (F12) to 104 (F13), while the
    // virtual keys run on from 123 to 124.
    for (int i = 0; i < 12; ++i)
        keys[58 + i] = {kFunctionKeys[i], 112 + i};
    for (int i = 0; i < 12; ++i)
        keys[104 + i] = {kFunctionKeys[12 + i], 124 + i};
    for (int i = 0; i < 9; ++i)
        keys[89 + i] = {kNumpad[i], 97 + i};
    // Runs last, so a named row replaces a range entry with the same code.
    for (const Named& k : kNamedKeys)
        keys[k.code] = {k.name, k.virtualKey};
    return keys;
}

constexpr std::array<KeyInfo, 256> kKeys = BuildKeys();

constexpr std::array<uint8_t, 256> BuildUsageOfVirtualKey() {
    std::array<uint8_t, 256> usage{};
    // Starts as the identity, so a virtual key that no listed key claims converts to itself; the
    // loop below then overwrites the claimed ones, for example 65 ("A") becomes 4.
    for (int v = 0; v < 256; ++v)
        usage[v] = static_cast<uint8_t>(v);
    for (int code = 0; code < 256; ++code)
        if (kKeys[code].virtualKey != kNoVirtualKey)
            usage[kKeys[code].virtualKey] = static_cast<uint8_t>(code);
    return usage;
}

constexpr std::array<uint8_t, 256> kUsageOfVirtualKey = BuildUsageOfVirtualKey();

// Every listed virtual-key code belongs to exactly one key code, so the two
// conversions are inverse on the listed keys.
constexpr bool ConversionsAreInverse() {
    for (int code = 0; code < 256; ++code) {
        const int vk = kKeys[code].virtualKey;
        if (vk != kNoVirtualKey && kUsageOfVirtualKey[vk] != code)
            return false;
    }
    return true;
}
// If two key codes shared a virtual key, the higher code would win in the reverse table and the
// lower one would fail this check, stopping the build.
static_assert(ConversionsAreInverse());

} // namespace

std::string KeyName(uint8_t code) {
    return std::string(kKeys[code].name);
}

uint8_t UsageToVirtualKey(uint8_t code) {
    const int vk = kKeys[code].virtualKey;
    // A code without a virtual key is returned as it is, and may equal another key's virtual key:
    // 160 stays 160 here, but VirtualKeyToUsage(160) gives 225, the left Shift.
    return vk == kNoVirtualKey ? code : static_cast<uint8_t>(vk);
}

uint8_t VirtualKeyToUsage(uint8_t virtualKey) {
    return kUsageOfVirtualKey[virtualKey];
}
