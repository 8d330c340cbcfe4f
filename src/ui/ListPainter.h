#pragma once
#include <QFont>
#include <QImage>
#include <QString>
#include <string>
#include <string_view>
#include <vector>

#include "ui/SkinImages.h"
#include "skin/Layout.h"

// The three images of a list: base, row under the pointer, row pressed.
struct ListImages {
    std::string_view normal;
    std::string_view over;
    std::string_view down;
};
inline constexpr ListImages kFunctionListImages{SkinImage::MenuNormal, SkinImage::MenuOver,
                                                SkinImage::MenuDown};
inline constexpr ListImages kSubListImages{SkinImage::SubMenuNormal, SkinImage::SubMenuOver,
                                           SkinImage::SubMenuDown};

// What one paint of a list shows: rows of rowHeight stacked from the top,
// row `hover` (1-based) highlighted from the over image, or the down image
// while pressed, and texts[r - 1] centred in row r, red under the pointer
// and white elsewhere.
struct ListLook {
    int width = 0;
    int rowHeight = 0;
    int height = 0; // the outline's height
    int hover = 0;
    bool pressed = false;
    std::vector<QString> texts;
};

// Composes a list off screen, width x height logical pixels drawn for a
// screen of device pixel ratio `ratio`; the window copies it in one step.
QImage ComposeList(SkinImageCache& images, const std::string& skinsDir, const ListImages& names,
                   const ListLook& look, const QFont& font, double ratio = 1.0);

// Composes the left-button warning: its base image, the area under the
// pointer (1 proceed, 2 cancel) from the over image, and the three captions
// centred in red.
QImage ComposeWarning(SkinImageCache& images, const std::string& skinsDir, QSize size, int hover,
                      const WarningLayout& layout, const QFont& font, double ratio = 1.0);
