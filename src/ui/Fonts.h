#pragma once
#include <QFont>

// The two fonts every caption is drawn with.
struct SkinFonts {
    QFont english; // "Arial", 14 px high, 7 px average width
    QFont chinese; // "宋体", 12 px high, 6 px average width
    const QFont& ForLanguage(int language) const { return language != 0 ? english : chinese; }
};

// Maps the skin's Windows font names onto fonts Debian ships. fontconfig has
// no alias for SimSun, so it is registered here.
void RegisterFontSubstitutions();
SkinFonts CreateSkinFonts();
