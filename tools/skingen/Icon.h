#pragma once
// The program's icon, in the skin's colours: a graphite tile with the mouse
// on it, its left button and LED mark lit in the accent red. Written as a
// hicolor theme tree under <skins>/icons: a PNG at every size the program
// loads and the same drawing as SVG.
#include <QString>

namespace skin {

bool WriteProgramIcons(const QString& skinsDir);

} // namespace skin
