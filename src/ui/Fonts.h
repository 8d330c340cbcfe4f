#pragma once
#include <QFont>
#include <optional>

// The two fonts every caption is drawn with: "Arial", 14 px high, 7 px
// average width, for English, and "宋体", 12 px high, 6 px average width, for
// Chinese. Each is made when it is first asked for: sizing a font loads its
// file, and a session mostly shows one language. A default-made SkinFonts
// gives the application's font for both. For the window's thread only.
class SkinFonts {
public:
    SkinFonts() = default;
    static SkinFonts Sized() { return SkinFonts(true); }
    const QFont& ForLanguage(int language) const;

private:
    explicit SkinFonts(bool sized) : sized_(sized) {}
    bool sized_ = false;
    QFont unsized_;
    mutable std::optional<QFont> english_;
    mutable std::optional<QFont> chinese_;
};

// Maps the skin's Windows font names onto fonts Debian ships. fontconfig has
// no alias for SimSun, so it is registered here.
void RegisterFontSubstitutions();
inline SkinFonts CreateSkinFonts() { return SkinFonts::Sized(); }
