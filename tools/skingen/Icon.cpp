/*
 * Draws one picture twice from shared constants: as antialiased PNGs through QPainter and as SVG
 * text put together by hand. WriteProgramIcons runs Paint and then Unpremultiplied for each entry
 * of kSizes, saves the results, and writes the string from Svg last. Outlines, colours, wheel and
 * chevron points are shared, but the tile's rectangle, the stroke widths of tile and chevron and
 * the drawing order are spelt out in both Paint and Svg, so a change to those has to be made
 * twice. The first failed write ends the run and leaves the files already written in place.
 */
#include "Icon.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace skin {
namespace {

constexpr int kSizes[] = {16, 22, 24, 32, 48, 64, 128, 256};
// Paint scales by size / kBox, so a 32 pixel icon uses 0.125. Svg repeats the 256 as text in its
// viewBox, and the two must agree.
constexpr double kBox = 256; // the drawing's own units

// The colours of the skin (see Painter.cpp): graphite with one red accent.
const char* const kTileTop = "#2b2f38";
const char* const kTileBottom = "#111317";
const char* const kTileLine = "#3a3f4b";
const char* const kShellTop = "#4a505d";
const char* const kShellBottom = "#1b1e24";
const char* const kAccentHi = "#ff5c6c";
const char* const kAccentDeep = "#9e1b2b";
const char* const kButton = "#2a2e37";
const char* const kGrooveColor = "#0c0d10";
const char* const kAccent = "#e8364a";

// The mouse's body, in path commands both the painter and the SVG read.
struct Segment {
    char op; // 'M', 'C', 'L' or 'Z'
    // 'M' and 'L' use the first two values, 'C' all six as two control points and an end point,
    // 'Z' none.
    double v[6];
};
// Keep these coordinates whole: SvgPathOf casts them to int, so a fraction would show in the PNGs
// but be cut off in the SVG.
const std::vector<Segment> kBody = {
    {'M', {128, 30}},
    {'C', {176, 30, 194, 70, 194, 112}},
    {'L', {194, 166}},
    {'C', {194, 212, 166, 234, 128, 234}},
    {'C', {90, 234, 62, 212, 62, 166}},
    {'L', {62, 112}},
    {'C', {62, 70, 80, 30, 128, 30}},
    {'Z', {}},
};
// The two buttons: the body's upper half either side of the middle.
const std::vector<Segment> kLeftButton = {
    {'M', {128, 30}}, {'C', {80, 30, 62, 70, 62, 112}}, {'L', {128, 112}}, {'Z', {}}};
// Mirrors the left button about x = 128: 80 becomes 176 and 62 becomes 194. Both reuse the body's
// own upper curves, so their outer edges coincide with the shell's.
const std::vector<Segment> kRightButton = {
    {'M', {128, 30}}, {'C', {176, 30, 194, 70, 194, 112}}, {'L', {128, 112}}, {'Z', {}}};
constexpr double kSplitY = 112; // buttons above, palm below
constexpr double kGroove = 8;   // the dark line between the buttons
constexpr double kWheel[4] = {120, 52, 16, 42};     // x, y, width, height
const double kMark[6] = {102, 160, 128, 192, 154, 160}; // the LED chevron

QPainterPath PathOf(const std::vector<Segment>& segments) {
    QPainterPath p;
    for (const Segment& s : segments) {
        if (s.op == 'M')
            p.moveTo(s.v[0], s.v[1]);
        else if (s.op == 'L')
            p.lineTo(s.v[0], s.v[1]);
        else if (s.op == 'C')
            p.cubicTo(s.v[0], s.v[1], s.v[2], s.v[3], s.v[4], s.v[5]);
        else
            p.closeSubpath();
    }
    return p;
}

std::string SvgPathOf(const std::vector<Segment>& segments) {
    std::string d;
    for (const Segment& s : segments) {
        // The command letter itself separates the numbers before and after it, so kBody starts
        // "M128 30C176 30 194 70 194 112L194 166".
        d += s.op;
        const int n = s.op == 'C' ? 6 : s.op == 'Z' ? 0 : 2;
        for (int i = 0; i < n; ++i)
            d += (i ? " " : "") + std::to_string(static_cast<int>(s.v[i]));
    }
    return d;
}

// Top to bottom of the shape it fills (the SVG's gradients span their
// shape's bounding box the same way).
QLinearGradient Vertical(double top, double bottom, const char* from, const char* to) {
    QLinearGradient g(0, top, 0, bottom);
    g.setColorAt(0, QColor(from));
    g.setColorAt(1, QColor(to));
    return g;
}

QImage Paint(int size) {
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, and the area outside the tile is never painted.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / kBox, size / kBox);

    // The 4 unit line is centred on the edge at 10, so it covers 8 to 12 and stays inside the box.
    p.setPen(QPen(QColor(kTileLine), 4));
    p.setBrush(Vertical(10, 246, kTileTop, kTileBottom));
    p.drawRoundedRect(QRectF(10, 10, 236, 236), 48, 48);

    p.setPen(Qt::NoPen);
    p.setBrush(Vertical(30, 234, kShellTop, kShellBottom));
    p.drawPath(PathOf(kBody));
    p.setBrush(Vertical(30, kSplitY, kAccentHi, kAccentDeep));
    p.drawPath(PathOf(kLeftButton));
    p.setBrush(QColor(kButton));
    p.drawPath(PathOf(kRightButton));
    // Drawn after both buttons: 8 units centred on x = 128 cover 124 to 132 and hide the seam
    // between the two fills.
    p.setPen(QPen(QColor(kGrooveColor), kGroove));
    p.drawLine(QPointF(128, 30), QPointF(128, kSplitY));
    p.drawLine(QPointF(62, kSplitY), QPointF(194, kSplitY));

    p.setPen(Qt::NoPen);
    p.setBrush(QColor(kGrooveColor));
    p.drawRoundedRect(QRectF(kWheel[0], kWheel[1], kWheel[2], kWheel[3]), 8, 8);
    p.setPen(QPen(QColor(kAccent), 12, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    const QPointF mark[3] = {{kMark[0], kMark[1]}, {kMark[2], kMark[3]}, {kMark[4], kMark[5]}};
    p.drawPolyline(mark, 3);
    return image;
}

// Top to bottom of the shape it fills.
std::string Gradient(const char* id, const char* from, const char* to) {
    // Gradient coordinates are fractions of the filled shape's box by default, so 0 to 1 means 30
    // to 234 on the body, the range Paint passes to Vertical.
    return std::string("    <linearGradient id=\"") + id + "\" x1=\"0\" y1=\"0\" x2=\"0\" y2=\"1\">" +
           "<stop offset=\"0\" stop-color=\"" + from + "\"/><stop offset=\"1\" stop-color=\"" + to +
           "\"/></linearGradient>\n";
}

std::string Svg() {
    // Without the cast std::to_string would write 112 as "112.000000".
    auto n = [](double v) { return std::to_string(static_cast<int>(v)); };
    std::string s;
    s += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"256\" height=\"256\" viewBox=\"0 0 256 256\">\n";
    s += "  <defs>\n";
    s += Gradient("tile", kTileTop, kTileBottom);
    s += Gradient("shell", kShellTop, kShellBottom);
    s += Gradient("lit", kAccentHi, kAccentDeep);
    s += "  </defs>\n";
    s += "  <rect x=\"10\" y=\"10\" width=\"236\" height=\"236\" rx=\"48\" fill=\"url(#tile)\" stroke=\"" +
         std::string(kTileLine) + "\" stroke-width=\"4\"/>\n";
    s += "  <path d=\"" + SvgPathOf(kBody) + "\" fill=\"url(#shell)\"/>\n";
    s += "  <path d=\"" + SvgPathOf(kLeftButton) + "\" fill=\"url(#lit)\"/>\n";
    s += "  <path d=\"" + SvgPathOf(kRightButton) + "\" fill=\"" + kButton + "\"/>\n";
    s += "  <path d=\"M128 30L128 " + n(kSplitY) + "M62 " + n(kSplitY) + "L194 " + n(kSplitY) + "\" stroke=\"" +
         kGrooveColor + "\" stroke-width=\"" + n(kGroove) + "\"/>\n";
    s += "  <rect x=\"" + n(kWheel[0]) + "\" y=\"" + n(kWheel[1]) + "\" width=\"" + n(kWheel[2]) + "\" height=\"" +
         n(kWheel[3]) + "\" rx=\"8\" fill=\"" + kGrooveColor + "\"/>\n";
    s += "  <polyline points=\"" + n(kMark[0]) + "," + n(kMark[1]) + " " + n(kMark[2]) + "," + n(kMark[3]) + " " +
         n(kMark[4]) + "," + n(kMark[5]) + "\" fill=\"none\" stroke=\"" + kAccent +
         "\" stroke-width=\"12\" stroke-linecap=\"round\" stroke-linejoin=\"round\"/>\n";
    s += "</svg>\n";
    return s;
}

// The PNG writer would undo the premultiplied alpha with whichever SIMD
// routine the CPU offers, and those round differently by one in a few
// translucent pixels. Undoing it here, in integers, makes the shipped icons
// the same on every machine that regenerates them.
QImage Unpremultiplied(const QImage& premultiplied) {
    QImage out(premultiplied.size(), QImage::Format_ARGB32);
    for (int y = 0; y < premultiplied.height(); ++y) {
        const auto* from = reinterpret_cast<const QRgb*>(premultiplied.constScanLine(y));
        auto* to = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < premultiplied.width(); ++x) {
            const int a = qAlpha(from[x]);
            // Adding a / 2 rounds to nearest: c = 64 at a = 128 gives (16320 + 64) / 128 = 128.
            // Zero alpha would divide by zero, and the cap holds a channel larger than its alpha
            // to 255.
            auto undo = [a](int c) { return a == 0 ? 0 : std::min(255, (c * 255 + a / 2) / a); };
            to[x] = qRgba(undo(qRed(from[x])), undo(qGreen(from[x])), undo(qBlue(from[x])), a);
        }
    }
    return out;
}

bool Fail(const QString& what) {
    std::fprintf(stderr, "skingen: cannot write %s\n", qPrintable(what));
    return false;
}

} // namespace

bool WriteProgramIcons(const QString& skinsDir) {
    const QString theme = skinsDir + "/icons/hicolor/";
    for (int size : kSizes) {
        const QString dir = theme + QStringLiteral("%1x%1/apps").arg(size);
        // The folder has to exist before save, which does not create it; mkpath also succeeds when
        // it is already there.
        if (!QDir().mkpath(dir) || !Unpremultiplied(Paint(size)).save(dir + "/vornel.png", "PNG"))
            return Fail(dir + "/vornel.png");
    }
    const QString dir = theme + "scalable/apps";
    QFile svg(dir + "/vornel.svg");
    const std::string text = Svg();
    // The short circuit keeps the order folder, open, write. A write of fewer bytes than the text
    // holds counts as a failure too.
    if (!QDir().mkpath(dir) || !svg.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        svg.write(text.data(), static_cast<qint64>(text.size())) != static_cast<qint64>(text.size()))
        return Fail(svg.fileName());
    return true;
}

} // namespace skin
