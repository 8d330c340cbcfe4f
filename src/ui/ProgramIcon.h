#pragma once
#include <QIcon>
#include <QString>
#include <array>
#include <string>

// The program's icon, drawn in the skin's style and shipped with it under
// skins/icons as a hicolor theme tree (PNG at every size, and SVG).
inline constexpr std::array<int, 8> kProgramIconSizes{16, 22, 24, 32, 48, 64, 128, 256};

QString ProgramIconPath(const std::string& skinsDir, int size);
// Every size that is there; an empty icon when none is.
QIcon LoadProgramIcon(const std::string& skinsDir);
