#pragma once
#include <string>
#include <string_view>

// Every text the program tells the user in a message box, in one place,
// with its Chinese (language 0) and English (any other language) forms.

// Shown as they stand in both languages.
inline constexpr std::string_view kFileMissingMessage = "找不到配置文件"; // a layout or macro file
inline constexpr std::string_view kLayoutMalformedMessage = "加载ini错误！";
inline constexpr std::string_view kEventOverflowMessage = "Overflow!!!"; // the 254-event limit

// No mouse at start-up.
std::string PlugInMessage(int language);
// The mouse is there but its nodes may not be opened: the udev rule is
// missing, and `installCommand` installs it.
std::string UdevRuleMissingMessage(int language, std::string_view installCommand);
// The keyboard cannot be taken for a recording.
std::string RecordingRefusedMessage(int language);
// The record control's hint on Wayland, where only keys typed into the
// program's own window reach a recording.
std::string WaylandRecordingHint(int language);
// A macro library cannot be written to `path`.
std::string LibraryNotWrittenMessage(int language, const std::string& path);

// Profile files. A file chosen for import that holds no profile section
// or cannot be read; nothing was changed.
std::string ProfileNotImportedMessage(int language, const std::string& path);
// A profile export that could not be written to `path`.
std::string ProfileNotWrittenMessage(int language, const std::string& path);
