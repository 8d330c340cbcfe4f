/*
 * Builds the two caption fonts on demand and registers substitute families for the names they ask
 * for.
 */
#include "ui/Fonts.h"

#include <QFontMetrics>
#include <QStringList>

namespace {

// A font of the given pixel height whose average character width comes as
// close to `width` as the font allows.
QFont SizedFont(const QString& family, int height, int width) {
    QFont font(family);
    font.setPixelSize(height);
    font.setWeight(QFont::Normal);
    font.setItalic(false);
    font.setUnderline(false);
    font.setStrikeOut(false);
    const int average = QFontMetrics(font).averageCharWidth();
    // An average of 8 for a wanted 7 gives 100 * 7 / 8 = 87 percent, kept within 50 to 200. An
    // average of zero cannot be divided by, so the font then stays unstretched.
    if (average > 0 && average != width)
        font.setStretch(qBound(50, 100 * width / average, 200));
    return font;
}

} // namespace

// Must run before the first sized font is made: SizedFont measures whichever family the name
// resolves to, and ForLanguage keeps the result.
void RegisterFontSubstitutions() {
    QFont::insertSubstitutions(QStringLiteral("Arial"),
                               {QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
    const QStringList uming{QStringLiteral("AR PL UMing CN"), QStringLiteral("AR PL UMing TW"),
                            QStringLiteral("AR PL UMing")};
    QFont::insertSubstitutions(QStringLiteral("宋体"), uming);
    QFont::insertSubstitutions(QStringLiteral("SimSun"), uming);
}

const QFont& SkinFonts::ForLanguage(int language) const {
    if (!sized_)
        return unsized_;
    if (language != 0) {
        if (!english_)
            english_ = SizedFont(QStringLiteral("Arial"), 14, 7);
        return *english_;
    }
    if (!chinese_)
        chinese_ = SizedFont(QStringLiteral("宋体"), 12, 6);
    return *chinese_;
}
