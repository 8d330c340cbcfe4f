/*
 * Paints the main window, the warning box and the two lists with QPainter, each as a whole image
 * in a single State, and the masks that go with the two windows. The picture functions hand a
 * drawing routine to Supersampled, which runs it once at double size and returns that image
 * together with a copy shrunk to normal size. Order matters throughout, since later strokes cover
 * earlier ones: background first, then decoration, then the controls from Items(). A window's
 * picture and its mask both take their outline from ShapePath and agree only while they pass it
 * the same chamfer and corner.
 */
#include "Painter.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <cmath>
#include <functional>

namespace skin {
namespace {

// --- Palette: graphite with one accent ---------------------------------------
const QColor kEdge(0x0b, 0x0c, 0x0f);
const QColor kBodyTop(0x17, 0x19, 0x1f);
const QColor kBodyBottom(0x10, 0x12, 0x16);
const QColor kFrame(0x3a, 0x3f, 0x4b);
const QColor kPanel(0x17, 0x1a, 0x20);
const QColor kPanelLine(0x25, 0x2a, 0x33);
const QColor kStrip(0x1d, 0x21, 0x28);
const QColor kControl(0x1f, 0x23, 0x2b);
const QColor kControlTop(0x25, 0x29, 0x32);
const QColor kControlLine(0x31, 0x36, 0x41);
const QColor kOver(0x29, 0x2e, 0x38);
const QColor kOverTop(0x31, 0x37, 0x42);
const QColor kDown(0x33, 0x17, 0x1e);
const QColor kDownTop(0x42, 0x1b, 0x24);
const QColor kWell(0x0e, 0x10, 0x13);
const QColor kMuted(0x7c, 0x84, 0x95);
const QColor kDim(0x4c, 0x53, 0x61);
// The three accents repeat the values of the same names in Icon.cpp, so the icon and the windows
// match only if both files change together. Gradients mostly run from kAccentHi or kAccent down to
// kAccentDeep.
const QColor kAccent(0xe8, 0x36, 0x4a);
const QColor kAccentHi(0xff, 0x5c, 0x6c);
const QColor kAccentDeep(0x9e, 0x1b, 0x2b);

// Chrome and PaintMainMask both read these, which keeps the painted edge and the mask on the same
// outline.
constexpr double kChamfer = 26, kCorner = 14;

// Takes the colour by value, so the palette constant passed in stays as it is.
QColor WithAlpha(QColor c, int alpha) {
    c.setAlpha(alpha);
    return c;
}
QColor Stage(int s) {
    // The mask wraps the index into 0 to 3, so 4 gives stage 0 again and the table is not read
    // past its fourth entry.
    return QColor::fromRgb(kStageColors[s & 3]);
}
// A rectangle whose 1-pixel outline falls exactly on the pixels of `r`'s edge.
QRectF Crisp(const QRectF& r) {
    // A 1 pixel pen is centred on its path: an edge at 10 moved to 10.5 covers exactly 10 to 11,
    // and a right edge at 20 moved to 19.5 covers 19 to 20. At double size the same line fills two
    // whole device pixels.
    return r.adjusted(0.5, 0.5, -0.5, -0.5);
}
QRectF R(const Item& it) {
    return QRectF(it.x, it.y, it.w, it.h);
}

// The routine draws in normal window coordinates and does not know about the doubling. It is
// called before this function returns, so callers can capture their locals by reference.
Picture Supersampled(int w, int h, const std::function<void(QPainter&)>& draw) {
    // RGB32 has no alpha, so what a routine leaves unpainted, such as the window's cut corners,
    // stays kEdge.
    QImage big(2 * w, 2 * h, QImage::Format_RGB32);
    big.fill(kEdge);
    {
        // The block ends the painter before the image is scaled and moved; a QPainter must not
        // still be active on it then.
        QPainter p(&big);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.scale(2, 2);
        draw(p);
    }
    // Must come before the move below, which empties big. The conversion fixes the format to RGB32
    // whatever the scaling returns.
    QImage small = big.scaled(w, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                       .convertToFormat(QImage::Format_RGB32);
    return {std::move(small), std::move(big)};
}

// The main window's edge: chamfered top-left and bottom-right corners,
// rounded top-right and bottom-left ones.
QPainterPath ShapePath(const QRectF& r, double chamfer, double corner) {
    // Runs clockwise from the end of the top-left chamfer. The chamfers are plain lines between
    // two edges, the round corners quarter circles whose boxes are twice the radius wide.
    QPainterPath p;
    p.moveTo(r.left() + chamfer, r.top());
    p.lineTo(r.right() - corner, r.top());
    // Qt counts arc angles anticlockwise from three o'clock, so 90 is the top of the circle and a
    // sweep of -90 goes clockwise to its right side. The other corner starts at 270, the bottom,
    // and ends on the left.
    p.arcTo(QRectF(r.right() - 2 * corner, r.top(), 2 * corner, 2 * corner), 90, -90);
    p.lineTo(r.right(), r.bottom() - chamfer);
    p.lineTo(r.right() - chamfer, r.bottom());
    p.lineTo(r.left() + corner, r.bottom());
    p.arcTo(QRectF(r.left(), r.bottom() - 2 * corner, 2 * corner, 2 * corner), 270, -90);
    p.lineTo(r.left(), r.top() + chamfer);
    p.closeSubpath();
    return p;
}

// Black marks the inside of the shape and white the outside, at normal size only.
QImage MaskOf(const QPainterPath& shape, int w, int h) {
    QImage mask(w, h, QImage::Format_RGB32);
    mask.fill(Qt::white);
    QPainter p(&mask);
    // With antialiasing the edge would get grey pixels; without it each pixel is either black or
    // white.
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    p.drawPath(shape);
    // Ends painting before the image is handed out, as p would otherwise still be active on it at
    // the return.
    p.end();
    return mask;
}

// The size is cut to whole pixels and must come out above zero. Without hinting the letter shapes
// are not bent to the pixel grid of the double-size image. If the family is not installed Qt
// substitutes another, and the painted text changes with it.
QFont UiFont(double px, bool bold = false) {
    QFont f(QStringLiteral("Liberation Sans"));
    f.setPixelSize(static_cast<int>(px));
    f.setBold(bold);
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

void Fill(QPainter& p, const QRectF& r, double radius, const QColor& top, const QColor& bottom,
          const QColor& line) {
    // The gradient spans the full rectangle while the outline is moved inwards by Crisp, so
    // nothing is drawn outside r. An invalid line colour means no outline. Pen and brush stay
    // changed afterwards, so callers that go on drawing set their own.
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    p.setBrush(g);
    p.setPen(line.isValid() ? QPen(line, 1) : Qt::NoPen);
    p.drawRoundedRect(Crisp(r), radius, radius);
}

// The face every ordinary control shares, in its three states.
void Face(QPainter& p, const QRectF& r, State st, double radius = 5) {
    switch (st) {
    case State::Normal:
        Fill(p, r, radius, kControlTop, kControl, kControlLine);
        break;
    case State::Over:
        Fill(p, r, radius, kOverTop, kOver, WithAlpha(kAccent, 210));
        break;
    case State::Down:
        Fill(p, r, radius, kDownTop, kDown, kAccent);
        // A light line on the second pixel row, just inside the outline. It starts and ends one
        // radius in, where the rounded corners are over.
        p.setPen(QPen(WithAlpha(kAccentHi, 70), 1));
        p.drawLine(QPointF(r.left() + radius, r.top() + 1.5), QPointF(r.right() - radius, r.top() + 1.5));
        break;
    }
}

// --- Glyphs ---------------------------------------------------------------
void DrawGlyph(QPainter& p, int glyph, const QPointF& c, double s, const QColor& colour) {
    // c is the glyph's centre and s roughly half its size; offsets are multiples of s, while the
    // line width stays fixed. A code without a case draws nothing.
    QPen pen(colour, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    switch (glyph) {
    case GlyphMinimise:
        p.drawLine(QPointF(c.x() - s, c.y() + s * 0.4), QPointF(c.x() + s, c.y() + s * 0.4));
        break;
    case GlyphClose:
        p.drawLine(c + QPointF(-s, -s), c + QPointF(s, s));
        p.drawLine(c + QPointF(-s, s), c + QPointF(s, -s));
        break;
    case GlyphGlobe:
        // Circle, narrow ellipse and level line make up the meridians and equator, with a thinner
        // pen because the lines lie close together.
        p.setPen(QPen(colour, 1.3));
        p.drawEllipse(c, s, s);
        p.drawEllipse(c, s * 0.45, s);
        p.drawLine(c + QPointF(-s, 0), c + QPointF(s, 0));
        break;
    case GlyphMinus:
        p.drawLine(c + QPointF(-s, 0), c + QPointF(s, 0));
        break;
    case GlyphPlus:
        p.drawLine(c + QPointF(-s, 0), c + QPointF(s, 0));
        p.drawLine(c + QPointF(0, -s), c + QPointF(0, s));
        break;
    case GlyphWheelDown:
    case GlyphWheelUp: {
        p.drawRoundedRect(QRectF(c.x() - s * 0.45, c.y() - s, s * 0.9, s * 2), s * 0.45, s * 0.45);
        // One drawing serves both directions. Window y grows downwards, so d = 1 puts the arrow's
        // tip below the centre, at 0.35 s, and d = -1 mirrors shaft and head upwards.
        const double d = glyph == GlyphWheelDown ? 1 : -1;
        p.drawLine(c + QPointF(0, -s * 0.45 * d), c + QPointF(0, s * 0.35 * d));
        p.drawLine(c + QPointF(-s * 0.25, s * 0.1 * d), c + QPointF(0, s * 0.35 * d));
        p.drawLine(c + QPointF(s * 0.25, s * 0.1 * d), c + QPointF(0, s * 0.35 * d));
        break;
    }
    case GlyphBreathe: {
        QPainterPath wave;
        // One full sine period through 41 points. The minus sign makes the wave rise first: i = 10
        // gives t = 0.25, a point s / 2 left of the centre and 0.55 s above it.
        for (int i = 0; i <= 40; ++i) {
            const double t = i / 40.0;
            const QPointF pt(c.x() - s + 2 * s * t, c.y() - std::sin(t * 2 * M_PI) * s * 0.55);
            i == 0 ? wave.moveTo(pt) : wave.lineTo(pt);
        }
        p.drawPath(wave);
        break;
    }
    case GlyphFlash:
        // Eight rays 45 degrees apart, from 0.55 s to s out, which leaves a gap round the solid
        // dot of radius 0.25 s.
        for (int i = 0; i < 8; ++i) {
            const double a = i * M_PI / 4;
            const QPointF d(std::cos(a), std::sin(a));
            p.drawLine(c + d * s * 0.55, c + d * s);
        }
        p.setBrush(colour);
        p.drawEllipse(c, s * 0.25, s * 0.25);
        break;
    case GlyphSteady:
        p.setBrush(WithAlpha(colour, 90));
        p.drawEllipse(c, s * 0.8, s * 0.8);
        p.setBrush(colour);
        p.drawEllipse(c, s * 0.4, s * 0.4);
        break;
    case GlyphOff:
        p.drawEllipse(c, s * 0.8, s * 0.8);
        p.drawLine(c + QPointF(-s * 0.55, s * 0.55), c + QPointF(s * 0.55, -s * 0.55));
        break;
    default:
        break;
    }
}

// --- The mouse -----------------------------------------------------------
// Drawn in its own 150 x 300 box; the main page shows it at full size, the
// LED preview larger.
struct MouseShapes {
    // The two front buttons are cut out of the body, so they follow its outline; the other parts
    // are placed by hand on top of it. palmSplit is an open line and is meant to be stroked
    // without a brush.
    QPainterPath body, left, right, wheelWell, wheel, dpi, sideFront, sideBack, palmSplit;
};

MouseShapes MouseGeometry() {
    MouseShapes m;
    QPainterPath& b = m.body;
    // The outline is symmetrical about x = 75: a point at x on the right has its partner at 150 -
    // x, as 141 and 9. Change both sides together, or the wheel and the marks centred on 75 will
    // look off.
    b.moveTo(75, 3);
    b.cubicTo(110, 1, 137, 18, 141, 58);
    b.cubicTo(145, 92, 135, 112, 133, 132);
    b.cubicTo(131, 158, 148, 182, 147, 212);
    b.cubicTo(145, 266, 116, 297, 75, 297);
    b.cubicTo(34, 297, 5, 266, 3, 212);
    b.cubicTo(2, 182, 19, 158, 17, 132);
    b.cubicTo(15, 112, 5, 92, 9, 58);
    b.cubicTo(13, 18, 40, 1, 75, 3);
    b.closeSubpath();
    QPainterPath top;
    top.moveTo(0, 0);
    top.lineTo(150, 0);
    top.lineTo(150, 112);
    top.quadTo(75, 128, 0, 112);
    top.closeSubpath();
    // The curve through y = 112 at the sides sinks to 120 in the middle and forms the lower edge
    // of both buttons. The half rectangles reach down to 140, past that curve, so they only set
    // the inner edges, at 65 and 85; the well, 67 to 83, fits between them.
    const QPainterPath front = b.intersected(top);
    QPainterPath leftHalf, rightHalf;
    leftHalf.addRect(0, 0, 65, 140);
    rightHalf.addRect(85, 0, 65, 140);
    m.left = front.intersected(leftHalf);
    m.right = front.intersected(rightHalf);
    m.wheelWell.addRoundedRect(QRectF(67, 22, 16, 92), 7, 7);
    // Wheel and dpi part both lie inside the well, which runs from y = 22 to 114: the wheel from
    // 28 to 74, the other from 84 to 108.
    m.wheel.addRoundedRect(QRectF(69.5, 28, 11, 46), 5, 5);
    m.dpi.addRoundedRect(QRectF(70, 84, 10, 24), 4, 4);
    m.sideFront.addRoundedRect(QRectF(1, 138, 13, 39), 5, 5);
    m.sideBack.addRoundedRect(QRectF(1, 182, 13, 39), 5, 5);
    m.palmSplit.moveTo(17, 118);
    m.palmSplit.quadTo(75, 134, 133, 118);
    return m;
}

void Glow(QPainter& p, const QPainterPath& path, const QColor& colour, double width) {
    p.setBrush(Qt::NoBrush);
    // Four translucent strokes go from wide to narrow, so their alphas add up towards the middle.
    // For a width of 3 they are 15, 12, 9 and 6 wide with alphas 22, 36, 50 and 64. The solid,
    // lighter core goes on last.
    for (int i = 4; i >= 1; --i) {
        p.setPen(QPen(WithAlpha(colour, 22 + (4 - i) * 14), width + i * 3, Qt::SolidLine,
                      Qt::RoundCap, Qt::RoundJoin));
        p.drawPath(path);
    }
    p.setPen(QPen(colour.lighter(125), width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(path);
}

// `lit` has bit i set for the button of slot i; `led` invalid means LEDs off.
void DrawMouse(QPainter& p, const QPointF& origin, double scale, unsigned lit, QColor led) {
    // Built on the first call and kept, since the shapes do not depend on the arguments; position
    // and size come from the painter's transform.
    static const MouseShapes m = MouseGeometry();
    p.save();
    p.translate(origin);
    p.scale(scale, scale);

    // Shadow under the body.
    QRadialGradient shadow(QPointF(75, 160), 120);
    shadow.setColorAt(0, QColor(0, 0, 0, 150));
    shadow.setColorAt(1, QColor(0, 0, 0, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(shadow);
    p.drawEllipse(QPointF(75, 165), 95, 150);

    QLinearGradient shell(QPointF(0, 0), QPointF(150, 300));
    shell.setColorAt(0, QColor(0x34, 0x38, 0x42));
    shell.setColorAt(0.55, QColor(0x20, 0x23, 0x2a));
    shell.setColorAt(1, QColor(0x15, 0x17, 0x1c));
    p.setBrush(shell);
    p.setPen(QPen(QColor(0x4a, 0x50, 0x5d), 1.2));
    p.drawPath(m.body);

    // Sheen along the left of the shell.
    QLinearGradient sheen(QPointF(20, 0), QPointF(70, 0));
    sheen.setColorAt(0, QColor(255, 255, 255, 26));
    sheen.setColorAt(1, QColor(255, 255, 255, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(sheen);
    // Cutting the strip out of the body keeps the sheen within the shell's curved edge. It covers
    // the left half from y = 130 down, below the front buttons.
    p.drawPath(m.body.intersected([] {
        QPainterPath r;
        r.addRect(0, 130, 75, 170);
        return r;
    }()));

    // Paints one part lit or dark by its slot's bit: a lit value of 0x21 lights slots 0 and 5, the
    // left button and the dpi part. The gradient fits the box of the path, so small and large
    // parts show the full colour range.
    auto button = [&](const QPainterPath& path, int slot) {
        const bool on = (lit >> slot) & 1u;
        QLinearGradient g(path.boundingRect().topLeft(), path.boundingRect().bottomLeft());
        if (on) {
            g.setColorAt(0, kAccentHi);
            g.setColorAt(1, kAccentDeep);
            p.setPen(QPen(QColor(0xff, 0x9a, 0xa4), 1.2));
        } else {
            g.setColorAt(0, QColor(0x3a, 0x3f, 0x4a));
            g.setColorAt(1, QColor(0x24, 0x27, 0x2f));
            p.setPen(QPen(QColor(0x0c, 0x0d, 0x10), 1.4));
        }
        p.setBrush(g);
        p.drawPath(path);
    };
    button(m.left, 0);
    button(m.right, 1);
    p.setPen(QPen(QColor(0x0c, 0x0d, 0x10), 1.6));
    p.setBrush(Qt::NoBrush);
    p.drawPath(m.palmSplit);

    // The well goes down first, then the wheel in it, then the ridges on the wheel. The ridges are
    // translucent black and so show on a lit wheel as well as on a dark one.
    p.setBrush(kWell);
    p.setPen(QPen(QColor(0x08, 0x09, 0x0b), 1));
    p.drawPath(m.wheelWell);
    button(m.wheel, 2);
    p.setPen(QPen(QColor(0, 0, 0, 110), 1));
    for (double y = 32; y < 72; y += 4)
        p.drawLine(QPointF(71, y), QPointF(79, y));
    // The number is the slot, not the drawing order: 3 is the front side button, 4 the back one
    // and 5 the part below the wheel. Callers build their lit bits on this numbering.
    button(m.dpi, 5);
    button(m.sideFront, 3);
    button(m.sideBack, 4);

    // LEDs: a mark on the palm and a strip round the tail.
    QPainterPath mark;
    mark.moveTo(58, 196);
    mark.lineTo(75, 222);
    mark.lineTo(92, 196);
    QPainterPath strip;
    strip.moveTo(22, 250);
    strip.cubicTo(40, 292, 110, 292, 128, 250);
    // Without a colour the same two paths are still stroked in dark grey, so the mark and the
    // strip stay visible as unlit parts.
    if (led.isValid()) {
        Glow(p, mark, led, 3);
        Glow(p, strip, led, 2.5);
    } else {
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(QColor(0x2c, 0x30, 0x38), 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPath(mark);
        p.setPen(QPen(QColor(0x2c, 0x30, 0x38), 2.5, Qt::SolidLine, Qt::RoundCap));
        p.drawPath(strip);
    }
    p.restore();
}

// --- Controls --------------------------------------------------------------
void DrawItem(QPainter& p, const Item& it, State st) {
    // One call paints one control in one state. For tabs, switches, radios and checks State::Down
    // is the chosen or switched-on look, not only a held button: it adds the bar, the knob on the
    // right, the bright dot or the tick.
    const QRectF r = R(it);
    p.save();
    // Nothing may spill onto a neighbour. Some looks rely on the cut: the page tab draws past its
    // lower edge, and a radio's halo of radius 12 may be larger than its item. The save and
    // restore pair lifts the clip again.
    p.setClipRect(r);
    switch (it.look) {
    // These looks add nothing in any state. The mouse itself is painted by DrawMouse, called from
    // PaintMainWindow and PageDecor.
    case Look::Hidden:
    case Look::Label:
    case Look::MouseButton:
    case Look::Preview:
        break;
    case Look::Title: {
        QLinearGradient g(r.topLeft(), r.topRight());
        g.setColorAt(0, kStrip.lighter(112));
        g.setColorAt(1, kStrip);
        p.setPen(Qt::NoPen);
        p.setBrush(g);
        p.drawRect(r);
        p.setBrush(kAccent);
        p.drawRect(QRectF(r.left(), r.top() + 5, 3, r.height() - 10));
        p.setPen(QPen(kPanelLine, 1));
        p.drawLine(QPointF(r.left(), r.bottom() - 0.5), QPointF(r.right(), r.bottom() - 0.5));
        break;
    }
    case Look::Button:
    case Look::Dialog:
        Face(p, r, st, it.look == Look::Dialog ? 6 : 5);
        break;
    case Look::Primary: {
        const QColor top = st == State::Over ? kAccentHi : st == State::Down ? kAccentDeep : kAccent;
        const QColor bottom = st == State::Down ? kAccentDeep.darker(130) : kAccentDeep;
        Fill(p, r, 5, top, bottom, st == State::Over ? QColor(0xff, 0x9a, 0xa4) : kAccentDeep.darker(115));
        p.setPen(QPen(QColor(255, 255, 255, st == State::Down ? 20 : 60), 1));
        p.drawLine(QPointF(r.left() + 5, r.top() + 1.5), QPointF(r.right() - 5, r.top() + 1.5));
        break;
    }
    case Look::Icon: {
        const bool close = it.arg == GlyphClose;
        // In the normal state only the glyph is drawn and the background shows through. The close
        // glyph gets accent fills, others grey ones.
        if (st != State::Normal) {
            const QColor fill = close ? (st == State::Over ? kAccent : kAccentDeep)
                                      : (st == State::Over ? kOver : kControl);
            p.setPen(Qt::NoPen);
            p.setBrush(fill);
            p.drawRoundedRect(r.adjusted(1, 1, -1, -1), 5, 5);
        }
        DrawGlyph(p, it.arg, r.center(), 5, st == State::Normal ? kMuted : QColor(Qt::white));
        break;
    }
    case Look::ProfileTab:
    case Look::Segment:
        // Half a pixel off each side leaves a gap of one pixel between two tabs that touch.
        Face(p, r.adjusted(0.5, 0, -0.5, 0), st, 4);
        if (st == State::Down) {
            p.setPen(Qt::NoPen);
            p.setBrush(kAccent);
            p.drawRect(QRectF(r.left() + 4, r.bottom() - 3, r.width() - 8, 2));
        }
        break;
    case Look::PageTab: {
        if (st != State::Normal) {
            QLinearGradient g(r.topLeft(), r.bottomLeft());
            g.setColorAt(0, st == State::Down ? QColor(0x2a, 0x1a, 0x20) : QColor(0x22, 0x26, 0x2e));
            g.setColorAt(1, st == State::Down ? QColor(0x1f, 0x17, 0x1c) : QColor(0x1a, 0x1d, 0x23));
            p.setPen(Qt::NoPen);
            p.setBrush(g);
            // The shape runs 6 pixels past the bottom and the clip cuts it there, so only the
            // upper corners look round and the tab stands flat on its bar.
            p.drawRoundedRect(r.adjusted(0, 0, 0, 6), 6, 6);
        }
        p.setPen(Qt::NoPen);
        p.setBrush(st == State::Down ? kAccent : st == State::Over ? WithAlpha(kAccent, 120) : kPanelLine);
        const double bar = st == State::Down ? 3 : st == State::Over ? 2 : 1;
        p.drawRect(QRectF(r.left(), r.bottom() - bar, r.width(), bar));
        break;
    }
    case Look::FunctionBox: {
        Face(p, r, st, 5);
        const QPointF c(r.right() - 13, r.center().y() + 1);
        QPainterPath chevron;
        chevron.moveTo(c + QPointF(-4, -2.5));
        chevron.lineTo(c + QPointF(0, 1.5));
        chevron.lineTo(c + QPointF(4, -2.5));
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(st == State::Normal ? kMuted : kAccentHi, 1.6, Qt::SolidLine, Qt::RoundCap,
                      Qt::RoundJoin));
        p.drawPath(chevron);
        break;
    }
    case Look::SlotTag: {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x22, 0x26, 0x2f));
        p.drawRoundedRect(r.adjusted(0, 1, 0, -1), 8, 8);
        break;
    }
    case Look::Radio: {
        const QPointF c = r.center();
        const QColor sc = Stage(it.arg);
        // The halo fades to nothing at radius 12 and goes under the ring of radius 8, so only its
        // outer part is seen as a glow.
        if (st == State::Down) {
            QRadialGradient halo(c, 12);
            halo.setColorAt(0, WithAlpha(sc, 120));
            halo.setColorAt(1, WithAlpha(sc, 0));
            p.setPen(Qt::NoPen);
            p.setBrush(halo);
            p.drawEllipse(c, 12, 12);
        }
        p.setBrush(kWell);
        p.setPen(QPen(st == State::Normal ? kControlLine.lighter(120) : st == State::Over ? kAccent : sc.lighter(130), 1.5));
        p.drawEllipse(c, 8, 8);
        p.setPen(Qt::NoPen);
        // The dot keeps the stage's colour in all states, faint and small until chosen, so the
        // stages can be told apart.
        p.setBrush(st == State::Down ? sc.lighter(120) : WithAlpha(sc, 110));
        const double dot = st == State::Down ? 4.5 : 2.5;
        p.drawEllipse(c, dot, dot);
        break;
    }
    case Look::Switch: {
        // The track is always 32 by 16 and centred, whatever the item's size. The knob's centre
        // sits 8 pixels, half the height, from the end it rests at.
        const QRectF track(r.center().x() - 16, r.center().y() - 8, 32, 16);
        const bool on = st == State::Down;
        p.setPen(QPen(st == State::Over ? kAccent : on ? kAccentDeep : kControlLine, 1));
        QLinearGradient g(track.topLeft(), track.bottomLeft());
        g.setColorAt(0, on ? kAccent : QColor(0x2a, 0x2f, 0x39));
        g.setColorAt(1, on ? kAccentDeep : QColor(0x20, 0x24, 0x2c));
        p.setBrush(g);
        p.drawRoundedRect(Crisp(track), 8, 8);
        const QPointF knob(on ? track.right() - 8 : track.left() + 8, track.center().y());
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 0, 90));
        p.drawEllipse(knob + QPointF(0, 1), 6, 6);
        p.setBrush(on ? QColor(Qt::white) : st == State::Over ? QColor(0xc8, 0xcd, 0xd6) : QColor(0x78, 0x80, 0x90));
        p.drawEllipse(knob, 5.5, 5.5);
        break;
    }
    case Look::Cell: {
        // The program fills (x + 1, y + 1, w - 2, h - 1) with the stage colour;
        // the slot takes exactly that place, the ring around it shows state.
        const QRectF slot(r.left() + 1, r.top() + 1, r.width() - 2, r.height() - 1);
        // The whole item is filled first and the slot then covers all but one pixel at the left,
        // top and right. The slot reaches the bottom edge, so the ring is open there.
        if (st != State::Normal) {
            p.setPen(Qt::NoPen);
            p.setBrush(st == State::Over ? WithAlpha(kAccent, 200) : kAccentHi);
            p.drawRect(r);
        }
        QLinearGradient g(slot.topLeft(), slot.bottomLeft());
        g.setColorAt(0, st == State::Normal ? QColor(0x26, 0x2a, 0x33) : QColor(0x33, 0x38, 0x44));
        g.setColorAt(1, st == State::Normal ? QColor(0x1d, 0x20, 0x27) : QColor(0x28, 0x2c, 0x35));
        p.setPen(Qt::NoPen);
        p.setBrush(g);
        p.drawRect(slot);
        break;
    }
    case Look::Swatch: {
        const QColor sc = Stage(it.arg);
        p.setPen(Qt::NoPen);
        p.setBrush(WithAlpha(sc, 70));
        p.drawRoundedRect(r, 3, 3);
        p.setBrush(sc);
        p.drawRoundedRect(r.adjusted(1, 1, -1, -1), 2, 2);
        break;
    }
    case Look::Ticks:
        // Ticks stand 17 pixels apart in the middle of their steps: 8.5, 25.5 and on to 195.5. The
        // half puts each 1 pixel line on a single column. The major ones are the indices listed in
        // steps under Look::Scale, so change both together.
        for (int l = 0; l < 12; ++l) {
            const double x = r.left() + l * 17 + 8.5;
            const bool major = l == 0 || l == 3 || l == 5 || l == 7 || l == 9 || l == 11;
            p.setPen(QPen(major ? kMuted : kDim, 1));
            p.drawLine(QPointF(x, r.top()), QPointF(x, r.top() + (major ? 4 : 2)));
        }
        break;
    case Look::Scale: {
        p.setFont(UiFont(9));
        p.setPen(kMuted);
        const int steps[] = {0, 3, 5, 7, 9, 11};
        const char* labels[] = {"200", "800", "1200", "2000", "3200", "4800"};
        for (int i = 0; i < 6; ++i) {
            // Each label is centred 16.5 + 17 * step from the left, so "800" at step 3 sits at
            // 67.5. Ticks use 8.5 + 17 * step, so the two line up when the scale's item starts 8
            // pixels further left. Cells two steps apart overlap by 3 pixels, which does not
            // matter for centred text.
            const QRectF cell(r.left() + 8 + steps[i] * 17 - 10, r.top(), 37, r.height());
            p.drawText(cell, Qt::AlignCenter, QString::fromLatin1(labels[i]));
        }
        break;
    }
    case Look::Option: {
        Face(p, r, st, 6);
        const QColor ink = st == State::Normal ? kMuted : st == State::Over ? QColor(0xe6, 0xe8, 0xee) : kAccentHi;
        // Glyph and dot are placed from the left and right ends, 20 and 18 pixels in, which leaves
        // the middle free whatever the width.
        DrawGlyph(p, it.arg, QPointF(r.left() + 20, r.center().y()), 8, ink);
        const QPointF dot(r.right() - 18, r.center().y());
        p.setBrush(kWell);
        p.setPen(QPen(st == State::Normal ? kControlLine.lighter(125) : kAccent, 1.4));
        p.drawEllipse(dot, 6, 6);
        if (st == State::Down) {
            p.setPen(Qt::NoPen);
            p.setBrush(kAccentHi);
            p.drawEllipse(dot, 3.2, 3.2);
        }
        break;
    }
    case Look::Record: {
        Face(p, r, st, 6);
        const QPointF c(r.left() + 20, r.center().y());
        if (st == State::Down) {
            QRadialGradient halo(c, 11);
            halo.setColorAt(0, QColor(255, 40, 60, 170));
            halo.setColorAt(1, QColor(255, 40, 60, 0));
            p.setPen(Qt::NoPen);
            p.setBrush(halo);
            p.drawEllipse(c, 11, 11);
        }
        p.setPen(QPen(st == State::Down ? kAccentHi : kDim, 1.2));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(c, 7, 7);
        p.setPen(Qt::NoPen);
        p.setBrush(st == State::Down ? QColor(0xff, 0x3a, 0x4e) : kAccent.darker(125));
        // While down the disc turns into a rounded square, so the state can be read from the shape
        // as well as from the colour.
        if (st == State::Down)
            p.drawRoundedRect(QRectF(c.x() - 3.5, c.y() - 3.5, 7, 7), 1.5, 1.5);
        else
            p.drawEllipse(c, 4, 4);
        break;
    }
    case Look::Check: {
        Face(p, r, st, 5);
        // The box is 13 pixels square, so 6.5 above the centre line centres it vertically. It
        // keeps 6 pixels from the left edge.
        const QRectF box(r.left() + 6, r.center().y() - 6.5, 13, 13);
        const bool on = st == State::Down;
        p.setPen(QPen(on ? kAccent : st == State::Over ? kAccent : kControlLine.lighter(130), 1.2));
        p.setBrush(on ? kAccent : kWell);
        p.drawRoundedRect(box, 3, 3);
        if (on) {
            QPainterPath tick;
            tick.moveTo(box.left() + 3, box.center().y());
            tick.lineTo(box.left() + 5.5, box.bottom() - 3.5);
            tick.lineTo(box.right() - 3, box.top() + 3.5);
            p.setPen(QPen(Qt::white, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            p.setBrush(Qt::NoBrush);
            p.drawPath(tick);
        }
        break;
    }
    case Look::Slider: {
        const QRectF track = r.adjusted(0.5, 0.5, -0.5, -0.5);
        // Down is a different picture here, a full-width bar, while the other states show the
        // empty track with its marks.
        if (st == State::Down) {
            // The filled part, grown from the left by the program.
            QLinearGradient g(r.topLeft(), r.topRight());
            g.setColorAt(0, kAccentDeep);
            g.setColorAt(1, kAccentHi);
            p.setPen(QPen(kAccentDeep.darker(120), 1));
            p.setBrush(g);
            p.drawRoundedRect(track, 7, 7);
            p.setPen(QPen(QColor(255, 255, 255, 70), 1));
            p.drawLine(QPointF(r.left() + 6, r.top() + 2.5), QPointF(r.right() - 6, r.top() + 2.5));
        } else {
            p.setPen(QPen(st == State::Over ? kAccent : kControlLine, 1));
            p.setBrush(kWell);
            p.drawRoundedRect(track, 7, 7);
            p.setPen(Qt::NoPen);
            p.setBrush(kDim);
            // Five dots divide the track into sixths: on a width of 120 they stand at 20, 40, 60,
            // 80 and 100. The ends get none.
            for (int i = 1; i < 6; ++i)
                p.drawEllipse(QPointF(r.left() + r.width() * i / 6, r.center().y()), 1.2, 1.2);
        }
        break;
    }
    case Look::Step:
        Face(p, r, st, 5);
        DrawGlyph(p, it.arg, r.center(), 5, st == State::Normal ? kMuted : QColor(Qt::white));
        break;
    case Look::ValueField:
        // Looks the same in every state, as st is not read.
        p.setPen(QPen(kControlLine, 1));
        p.setBrush(kWell);
        p.drawRoundedRect(Crisp(r), 5, 5);
        break;
    case Look::Card: {
        Fill(p, r, 8, QColor(0x20, 0x24, 0x2c), QColor(0x19, 0x1c, 0x22),
             st == State::Normal ? kControlLine : kAccent);
        break;
    }
    }
    p.restore();
}

// --- Pages -----------------------------------------------------------------
void Panel(QPainter& p, const QRectF& r) {
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, kPanel.lighter(106));
    g.setColorAt(1, kPanel);
    p.setBrush(g);
    p.setPen(QPen(kPanelLine, 1));
    p.drawRoundedRect(Crisp(r), 8, 8);
}

void ChildFrame(QPainter& p, const Rect& c) {
    // The child control covers the inside; the frame is the pixel around it.
    const QRectF r(c.x - 1, c.y - 1, c.w + 2, c.h + 2);
    p.setPen(QPen(kControlLine, 1));
    p.setBrush(kWell);
    p.drawRoundedRect(Crisp(r), 3, 3);
}

// Paints what all pages share: body, title bar, logo and edge. It has to run before PageDecor and
// the controls, because the body covers the whole window.
void Chrome(QPainter& p) {
    const QRectF all(0, 0, kMainWidth, kMainHeight);
    const QPainterPath shape = ShapePath(all, kChamfer, kCorner);
    QLinearGradient body(all.topLeft(), all.bottomLeft());
    body.setColorAt(0, kBodyTop);
    body.setColorAt(1, kBodyBottom);
    p.setPen(Qt::NoPen);
    p.setBrush(body);
    p.drawPath(shape);

    // Title bar and its separator with an accent glow in the middle.
    p.save();
    // The bar and hatching are plain rectangles and lines; without the clip they would paint over
    // the cut and rounded top corners.
    p.setClipPath(shape);
    QLinearGradient bar(QPointF(0, 0), QPointF(0, 96));
    bar.setColorAt(0, QColor(0x1d, 0x20, 0x27));
    bar.setColorAt(1, QColor(0x15, 0x17, 0x1c));
    p.setBrush(bar);
    p.drawRect(QRectF(0, 0, kMainWidth, 96));
    QLinearGradient sep(QPointF(0, 0), QPointF(kMainWidth, 0));
    sep.setColorAt(0, WithAlpha(kAccent, 0));
    sep.setColorAt(0.18, WithAlpha(kAccent, 200));
    sep.setColorAt(0.5, WithAlpha(kAccent, 90));
    sep.setColorAt(1, WithAlpha(kAccent, 0));
    p.setBrush(sep);
    p.drawRect(QRectF(0, 95, kMainWidth, 1));
    // Fine diagonal hatching behind the logo.
    p.setPen(QPen(QColor(255, 255, 255, 9), 1));
    // Each line climbs 48 pixels to the right over a height of 48. Starting at -60 also fills the
    // left corner, as a line from x = -48 reaches the top edge at 0.
    for (int x = -60; x < 200; x += 6)
        p.drawLine(QPointF(x, 48), QPointF(x + 48, 0));
    p.restore();

    // Logo: an accent chevron and the name.
    QPainterPath mark;
    mark.moveTo(34, 16);
    mark.lineTo(46, 16);
    mark.lineTo(53, 29);
    mark.lineTo(60, 16);
    mark.lineTo(72, 16);
    mark.lineTo(57, 38);
    mark.lineTo(49, 38);
    mark.closeSubpath();
    QLinearGradient mg(QPointF(34, 16), QPointF(72, 38));
    mg.setColorAt(0, kAccentHi);
    mg.setColorAt(1, kAccentDeep);
    p.setPen(Qt::NoPen);
    p.setBrush(mg);
    p.drawPath(mark);
    QFont f = UiFont(19, true);
    f.setLetterSpacing(QFont::AbsoluteSpacing, 2.5);
    p.setFont(f);
    p.setPen(QColor(0xee, 0xf0, 0xf4));
    p.drawText(QRectF(80, 10, 120, 32), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("VORNEL"));

    // The window's edge.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(kFrame, 1));
    // Moved in by half a pixel so the line lies on whole pixels. The slightly smaller chamfer
    // keeps the slanted line near that distance too, about 0.57 pixel inside the outer shape.
    p.drawPath(ShapePath(all.adjusted(0.5, 0.5, -0.5, -0.5), kChamfer - 0.2, kCorner - 0.5));
}

// Only the colour page reads led. The panels of each page fill x from 16 to 804 and y from 104 to
// 564 with gaps of 12: on the main page 16 + 388 = 404, and the next panel starts at 416.
void PageDecor(QPainter& p, Win page, QColor led) {
    switch (page) {
    case Win::Main:
        Panel(p, QRectF(16, 104, 388, 460));
        Panel(p, QRectF(416, 104, 388, 300));
        Panel(p, QRectF(416, 416, 388, 148));
        break;
    case Win::Advanced:
        Panel(p, QRectF(16, 104, 260, 460));
        Panel(p, QRectF(288, 104, 252, 460));
        Panel(p, QRectF(552, 104, 252, 460));
        p.setPen(QPen(kPanelLine, 1));
        p.drawLine(QPointF(566, 400.5), QPointF(790, 400.5));
        // The frames have to follow the panels, which would otherwise cover them.
        for (const ControlPlace& c : ControlPlaces())
            ChildFrame(p, c.r);
        break;
    case Win::Color: {
        Panel(p, QRectF(16, 104, 284, 460));
        Panel(p, QRectF(312, 104, 492, 460));
        // The preview stage: a dark well with a floor glow in the LED colour.
        const QRectF well(330, 140, 300, 410);
        p.setPen(QPen(kPanelLine, 1));
        p.setBrush(QColor(0x0f, 0x11, 0x14));
        p.drawRoundedRect(Crisp(well), 10, 10);
        p.save();
        // One pixel is kept free on each side so that the glow and the lines do not paint over the
        // well's outline.
        p.setClipRect(well.adjusted(1, 1, -1, -1));
        if (led.isValid()) {
            QRadialGradient floor(QPointF(480, 360), 190);
            floor.setColorAt(0, WithAlpha(led, 75));
            floor.setColorAt(0.6, WithAlpha(led, 18));
            floor.setColorAt(1, WithAlpha(led, 0));
            p.setPen(Qt::NoPen);
            p.setBrush(floor);
            p.drawEllipse(QPointF(480, 360), 190, 190);
        }
        p.setPen(QPen(QColor(255, 255, 255, 10), 1));
        for (int y = 150; y < 550; y += 20)
            p.drawLine(QPointF(331, y + 0.5), QPointF(629, y + 0.5));
        p.restore();
        // Called after the restore, so the well's clip no longer applies. The origin puts the
        // middle of the 150 x 300 box, (75, 150), on (480, 345), the centre of the well: 480 - 90
        // = 390 and 345 - 180 = 165.
        DrawMouse(p, QPointF(480 - 75 * 1.2, 345 - 150 * 1.2), 1.2, 0, led);
        // Stage colour legend: 2 x 2 numbered chips.
        p.setFont(UiFont(12, true));
        for (int s = 0; s < 4; ++s) {
            // s % 2 picks the column and s / 2, in whole numbers, the row: s = 3 lands at (722,
            // 352). The chip shows s + 1, so stages count from 1 on screen and from 0 in the code.
            const QRectF chip(656 + (s % 2) * 66, 312 + (s / 2) * 40, 58, 30);
            p.setPen(QPen(kControlLine, 1));
            p.setBrush(kControl);
            p.drawRoundedRect(Crisp(chip), 6, 6);
            p.setPen(Qt::NoPen);
            p.setBrush(Stage(s));
            p.drawRoundedRect(QRectF(chip.left() + 8, chip.top() + 8, 14, 14), 3, 3);
            p.setPen(QColor(0xd8, 0xdb, 0xe2));
            p.drawText(QRectF(chip.left() + 26, chip.top(), 26, chip.height()), Qt::AlignCenter,
                       QString::number(s + 1));
        }
        break;
    }
    // The warning is a window of its own, and PaintWarning draws its background.
    case Win::Warning:
        break;
    }
}

} // namespace

// Paints the page with every control in the same state, so each state of a page needs its own
// call. Items() decides which controls appear.
Picture PaintMainWindow(Win page, State state, QColor led) {
    return Supersampled(kMainWidth, kMainHeight, [&](QPainter& p) {
        Chrome(p);
        PageDecor(p, page, led);
        // 0x3F sets bits 0 to 5 and so lights all six mouse parts at once in the Over picture; the
        // other states leave them dark. This page uses a fixed dark red for the LEDs, not the led
        // argument.
        if (page == Win::Main)
            DrawMouse(p, QPointF(kMouseX, kMouseY), 1.0, state == State::Over ? 0x3Fu : 0u,
                      QColor(0x8a, 0x1c, 0x2a));
        for (const Item& it : Items()) {
            // Entries below 20 of the main window belong to the header and are painted on every
            // page; the rest appear only on their own page.
            const bool header = it.win == Win::Main && it.entry < 20;
            if (header || it.win == page)
                DrawItem(p, it, state);
        }
    });
}

QImage PaintMainMask() {
    return MaskOf(ShapePath(QRectF(0, 0, kMainWidth, kMainHeight), kChamfer, kCorner), kMainWidth,
                  kMainHeight);
}

namespace {
QPainterPath WarningShape(const QRectF& r) {
    // The single place for the warning's corner sizes. Body, clip, edge line and mask all come
    // through here and so stay in step.
    return ShapePath(r, 18, 12);
}
} // namespace

Picture PaintWarning(State state) {
    return Supersampled(kWarningWidth, kWarningHeight, [&](QPainter& p) {
        const QRectF all(0, 0, kWarningWidth, kWarningHeight);
        QLinearGradient body(all.topLeft(), all.bottomLeft());
        body.setColorAt(0, QColor(0x1c, 0x1f, 0x26));
        body.setColorAt(1, kBodyBottom);
        p.setPen(Qt::NoPen);
        p.setBrush(body);
        p.drawPath(WarningShape(all));
        p.save();
        // Keeps the 3 pixel accent strip along the top inside the chamfered and the rounded
        // corner.
        p.setClipPath(WarningShape(all));
        QLinearGradient top(QPointF(0, 0), QPointF(kWarningWidth, 0));
        top.setColorAt(0, WithAlpha(kAccent, 0));
        top.setColorAt(0.5, kAccent);
        top.setColorAt(1, WithAlpha(kAccent, 0));
        p.setBrush(top);
        p.drawRect(QRectF(0, 0, kWarningWidth, 3));
        p.restore();
        // Warning sign.
        const QPointF c(210, 42);
        QRadialGradient halo(c, 40);
        halo.setColorAt(0, WithAlpha(kAccent, 60));
        halo.setColorAt(1, WithAlpha(kAccent, 0));
        // The restore has brought back the state with no pen, so the halo gets no outline.
        p.setBrush(halo);
        p.drawEllipse(c, 40, 30);
        QPainterPath tri;
        tri.moveTo(c + QPointF(0, -20));
        tri.lineTo(c + QPointF(21, 17));
        tri.lineTo(c + QPointF(-21, 17));
        tri.closeSubpath();
        p.setPen(QPen(kAccentHi, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(WithAlpha(kAccent, 40));
        p.drawPath(tri);
        p.setPen(QPen(QColor(0xff, 0xe6, 0xe9), 2.6, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(c + QPointF(0, -7), c + QPointF(0, 5));
        // A point drawn with a round cap comes out as a disc as wide as the pen, 2.6 pixels: the
        // dot of the exclamation mark.
        p.drawPoint(c + QPointF(0, 11));
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(WithAlpha(kAccent, 200), 1));
        p.drawPath(WarningShape(all.adjusted(0.5, 0.5, -0.5, -0.5)));
        for (const Item& it : Items())
            if (it.win == Win::Warning)
                DrawItem(p, it, state);
    });
}

QImage PaintWarningMask() {
    return MaskOf(WarningShape(QRectF(0, 0, kWarningWidth, kWarningHeight)), kWarningWidth,
                  kWarningHeight);
}

Picture PaintList(bool subList, State state) {
    // The row counts are part of the layout: the function list has six plain rows and then four
    // categories, rows 6 to 9, and the sub-list has twelve rows.
    const int rows = subList ? 12 : 10;
    const int row = subList ? kSubRow : kMenuRow;
    const int w = subList ? kSubWidth : kMenuWidth;
    // Separators lie on the first pixel row of each band, so the last band needs one more row
    // below it for the frame's bottom line.
    const int h = rows * row + 1;
    return Supersampled(w, h, [&](QPainter& p) {
        QLinearGradient g(QPointF(0, 0), QPointF(0, h));
        g.setColorAt(0, QColor(0x1b, 0x1e, 0x25));
        g.setColorAt(1, QColor(0x15, 0x17, 0x1c));
        p.setPen(Qt::NoPen);
        p.setBrush(g);
        p.drawRect(QRectF(0, 0, w, h));
        for (int r = 0; r < rows; ++r) {
            // Every band is painted in the same state. The highlight starts 2 pixels down and ends
            // 1 pixel early, so it leaves the separators above and below it free.
            const QRectF band(0, r * row, w, row);
            // The row under the pointer and the pressed row are outlined in
            // the accent like the main window's controls in the same state;
            // their faces stay darker than the controls' so that the red text
            // of the row keeps its contrast, thin Chinese strokes included.
            if (state == State::Over)
                Fill(p, band.adjusted(3, 2, -3, -1), 4, QColor(0x26, 0x2a, 0x33),
                     QColor(0x1e, 0x21, 0x29), WithAlpha(kAccent, 210));
            else if (state == State::Down)
                Fill(p, band.adjusted(3, 2, -3, -1), 4, QColor(0x30, 0x12, 0x19),
                     QColor(0x24, 0x0d, 0x13), kAccent);
            // Row 0 gets no separator because the frame's top line is already there.
            if (r > 0) {
                p.setPen(QPen(QColor(0x24, 0x28, 0x30), 1));
                p.drawLine(QPointF(8, band.top() + 0.5), QPointF(w - 8, band.top() + 0.5));
            }
            // Category rows of the function list open a sub-list.
            if (!subList && r >= 6) {
                // The chevron points right, towards the sub-list, and sits 14 pixels in from the
                // right edge.
                const QPointF c(w - 14, band.center().y());
                QPainterPath chevron;
                chevron.moveTo(c + QPointF(-2, -4));
                chevron.lineTo(c + QPointF(2, 0));
                chevron.lineTo(c + QPointF(-2, 4));
                p.setBrush(Qt::NoBrush);
                p.setPen(QPen(state == State::Normal ? kMuted : kAccentHi, 1.6, Qt::SolidLine,
                              Qt::RoundCap, Qt::RoundJoin));
                p.drawPath(chevron);
            }
        }
        if (!subList) { // the category rows sit apart from the functions
            // This translucent accent line lies on the separator already drawn above row 6 and
            // tints it, so it has to come after the loop.
            p.setPen(QPen(WithAlpha(kAccent, 110), 1));
            p.drawLine(QPointF(8, 6 * row + 0.5), QPointF(w - 8, 6 * row + 0.5));
        }
        // The frame goes on last so that no gradient or row fill covers it.
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(QColor(0x3a, 0x3f, 0x4b), 1));
        p.drawRect(Crisp(QRectF(0, 0, w, h)));
    });
}

} // namespace skin
