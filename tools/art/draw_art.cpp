// Draws the program's icons and emblem into resources/.
// Not part of the CMake build. Build and run by hand from the repository root:
//   g++ -std=c++20 -fPIC tools/art/draw_art.cpp $(pkg-config --cflags --libs Qt6Gui) -o /tmp/draw_art
//   QT_QPA_PLATFORM=offscreen /tmp/draw_art resources
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QtMath>
#include <cstdio>
#include <functional>

namespace {

// Glyph coordinates below are in units of this working canvas; icon() scales the 128 px canvas to
// 32 px, so 4 units make one final pixel and a pen of 13 ends up about 3.25 px wide.
constexpr int kScale = 4;          // icons are drawn at 4x and scaled down
constexpr int kIcon = 32 * kScale; // 128 px working canvas

// Each canvas here starts from this one: premultiplied ARGB, filled transparent, so whatever is
// not painted stays see-through in the saved PNG.
QImage blank(int w, int h) {
    QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    return img;
}

// The image is converted to plain ARGB32 before it is written as PNG. On failure the path goes to
// stderr and false is returned, so main can go on to the other files and still end with exit code
// 1.
bool save(const QImage& img, const QString& path) {
    if (img.convertToFormat(QImage::Format_ARGB32).save(path, "PNG"))
        return true;
    std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
    return false;
}

// A flat coloured disc; the glyph is painted on top in white by `glyph`.
QImage icon(QColor fill, const std::function<void(QPainter&)>& glyph) {
    // Painting happens at 128 px and is reduced to 32x32 with smooth scaling at the end, which
    // softens the edges more than antialiasing alone.
    QImage img = blank(kIcon, kIcon);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // An inset of 6 on each side gives a 116 unit disc centred on the canvas. The border pen of
    // width 4 straddles the edge, so the ring reaches 4 units from the canvas edge and leaves room
    // for the antialiased fringe.
    const QRectF disc(6, 6, kIcon - 12, kIcon - 12);
    p.setPen(QPen(fill.darker(125), 4));
    p.setBrush(fill);
    p.drawEllipse(disc);
    // a faint lighter upper half keeps the flat look but adds a little depth
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 28));
    // Chord angles are in sixteenths of a degree, so 0 to 180*16 is the upper half. The disc is
    // shrunk by 4 on each side so the highlight stays inside the dark border.
    p.drawChord(disc.adjusted(4, 4, -4, -4), 0, 180 * 16);
    // The white brush and the round 13 unit pen are set before the glyph is called. A glyph that
    // changes neither draws with them, as glyphQuestion does with its hook.
    p.setBrush(Qt::white);
    p.setPen(QPen(Qt::white, 13, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    glyph(p);
    p.end();
    return img.scaled(32, 32, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

// This is the centre of the working canvas, (64, 64). The glyphs place themselves relative to it,
// though glyphInfo and glyphQuestion also use absolute y values.
const QPointF C(kIcon / 2.0, kIcon / 2.0);

void glyphInfo(QPainter& p) {
    // With no pen, the shapes are filled only by the white brush that icon() set, so their sizes
    // are exact and not widened by a stroke.
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPointF(C.x(), 37), 8.5, 8.5);              // dot
    p.drawRoundedRect(QRectF(C.x() - 7.5, 53, 15, 44), 3, 3); // stem
    p.drawRoundedRect(QRectF(C.x() - 16, 53, 16, 9), 2, 2);   // serif top-left
    p.drawRoundedRect(QRectF(C.x() - 16, 89, 32, 9), 2, 2);   // base
}

void glyphQuestion(QPainter& p) {
    QPainterPath hook;
    // The hook starts at 160 degrees on the ellipse and sweeps 225 degrees clockwise, ending at
    // 295 degrees on the lower right. A quadratic curve then carries it to the stem end at y 80.
    hook.arcMoveTo(QRectF(C.x() - 20, 30, 40, 38), 160);
    hook.arcTo(QRectF(C.x() - 20, 30, 40, 38), 160, -225);
    hook.quadTo(QPointF(C.x(), 70), QPointF(C.x(), 80));
    p.setBrush(Qt::NoBrush);
    p.drawPath(hook);
    // The brush was cleared for the open hook, so it is set back to white for the dot. The pen is
    // dropped so the dot stays exactly 8 units in radius.
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(C.x(), 97), 8, 8);
}

void glyphCross(QPainter& p) {
    // This pen replaces the one from icon(). The two diagonals cross at C and span 44 units on
    // each axis.
    p.setPen(QPen(Qt::white, 15, Qt::SolidLine, Qt::RoundCap));
    const qreal d = 22;
    p.drawLine(C + QPointF(-d, -d), C + QPointF(d, d));
    p.drawLine(C + QPointF(-d, d), C + QPointF(d, -d));
}

void glyphMinus(QPainter& p) {
    p.setPen(QPen(Qt::white, 16, Qt::SolidLine, Qt::RoundCap));
    // The bar spans 58 units across the centre; the round caps add half the pen width, 8 units, at
    // each end.
    p.drawLine(C + QPointF(-29, 0), C + QPointF(29, 0));
}

void glyphPlus(QPainter& p) {
    p.setPen(QPen(Qt::white, 16, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(C + QPointF(-29, 0), C + QPointF(29, 0));
    p.drawLine(C + QPointF(0, -29), C + QPointF(0, 29));
}

void glyphTick(QPainter& p) {
    p.setPen(QPen(Qt::white, 15, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    // The tick runs from left of centre down to its low vertex, then up to the right. The round
    // join softens the corner between the two strokes.
    QPainterPath tick(C + QPointF(-27, 2));
    tick.lineTo(C + QPointF(-8, 21));
    tick.lineTo(C + QPointF(28, -19));
    p.drawPath(tick);
}

// A small triangle used by the style sheet for combo box and spin box arrows.
QImage arrow(bool up, QColor colour) {
    // The triangle is drawn on a 36x20 canvas, four times the final 9x5 size. The flag only
    // chooses whether the base is on the bottom edge or the top edge.
    QImage img = blank(9 * kScale, 5 * kScale);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    const qreal w = img.width(), h = img.height();
    QPolygonF tri;
    if (up)
        tri << QPointF(0, h) << QPointF(w, h) << QPointF(w / 2, 0);
    else
        tri << QPointF(0, 0) << QPointF(w, 0) << QPointF(w / 2, h);
    p.drawPolygon(tri);
    p.end();
    return img.scaled(9, 5, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

// ---------------------------------------------------------------- emblem

const QColor kNavy(0x1F, 0x3A, 0x68);
const QColor kBlue(0x5B, 0x8F, 0xD0);
const QColor kLight(0xD6, 0xE6, 0xF7);
const QColor kGold(0xD9, 0xA5, 0x2E);
const QColor kGoldDark(0xA8, 0x7A, 0x18);

QPainterPath star(QPointF c, qreal outer, qreal inner) {
    QPainterPath path;
    // There are ten vertices, one every 36 degrees, starting at -90 degrees, which points straight
    // up because y grows downwards. Even indices lie on the outer radius and odd ones on the
    // inner; the first point starts the path and the rest extend it.
    for (int i = 0; i < 10; ++i) {
        const qreal a = qDegreesToRadians(-90.0 + i * 36.0);
        const qreal r = (i % 2) ? inner : outer;
        const QPointF pt = c + QPointF(r * qCos(a), r * qSin(a));
        i ? path.lineTo(pt) : path.moveTo(pt);
    }
    path.closeSubpath();
    return path;
}

// A leaf pointing along +x, `len` long, to be placed with a transform.
QPainterPath leaf(qreal len) {
    // The leaf is 0.36 of its length wide at the control points: len 62 gives w 22.32. The upper
    // cubic goes out to the tip and the lower one mirrors it back to the origin.
    const qreal w = len * 0.36;
    QPainterPath path(QPointF(0, 0));
    path.cubicTo(len * 0.3, -w, len * 0.75, -w * 0.8, len, 0);
    path.cubicTo(len * 0.75, w * 0.8, len * 0.3, w, 0, 0);
    return path;
}

// One laurel branch following a circular arc; side = -1 left, +1 right.
void laurel(QPainter& p, QPointF c, qreal radius, int side) {
    auto at = [&](qreal deg) {
        // The angle is 90 - side*deg, where 90 degrees points straight down. For side +1 and deg
        // 90 it is 0, a point level with the centre on the right. For deg 140 it is -50, above the
        // centre, and side -1 mirrors this to the left.
        const qreal a = qDegreesToRadians(90.0 + side * -deg); // from bottom, going up the side
        return c + QPointF(radius * qCos(a), radius * qSin(a));
    };
    // The stem is a polyline sampled every 2 degrees from 4 to 140, so it has 69 points.
    const qreal from = 4, to = 140;
    QPainterPath stem(at(from));
    for (qreal d = from; d <= to; d += 2)
        stem.lineTo(at(d));
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(kGoldDark, 6, Qt::SolidLine, Qt::RoundCap));
    p.drawPath(stem);

    p.setPen(QPen(kGoldDark, 2));
    const int pairs = 9;
    for (int i = 0; i < pairs; ++i) {
        // The leaf pairs start 14 degrees past the stem's start and are spaced (140-4-14)/9, about
        // 13.56 degrees. i = 0 sits at 18 degrees and i = 8 at about 126.4, leaving room for the
        // terminal leaf at 140.
        const qreal d = from + 14 + i * (to - from - 14) / pairs;
        const QPointF base = at(d);
        // The tangent is taken towards the point one degree further along, so a leaf at rotation 0
        // would point up the branch, the way the branch grows.
        const QPointF ahead = at(d + 1);
        const qreal tangent = qRadiansToDegrees(qAtan2(ahead.y() - base.y(), ahead.x() - base.x()));
        // Leaves shrink towards the tip, from 62 at i = 0 to 42.8 at i = 8.
        const qreal len = 62 - i * 2.4;
        for (int s : {-1, 1}) {
            p.save();
            p.translate(base);
            p.rotate(tangent + s * 38);
            // Each leaf of a pair is turned 38 degrees off the tangent. The lighter one is the
            // leaf whose s matches side, so after mirroring the two branches shade alike.
            p.setBrush(s * side > 0 ? kGold.lighter(112) : kGold);
            p.drawPath(leaf(len));
            p.restore();
        }
    }
    // terminal leaf at the tip
    const QPointF tip = at(to), beyond = at(to + 1);
    p.save();
    p.translate(tip);
    p.rotate(qRadiansToDegrees(qAtan2(beyond.y() - tip.y(), beyond.x() - tip.x())));
    p.setBrush(kGold);
    p.drawPath(leaf(46));
    p.restore();
}

void book(QPainter& p, QPointF spine, qreal half, qreal h) {
    // One half of the book, on side s. A negative inset widens the half beyond `half`, so the
    // cover sticks out past the pages, and drop moves the whole shape down. The top edge bows
    // upward through its control points and the bottom edge repeats it h lower.
    auto page = [&](int s, qreal inset, qreal drop) {
        QPainterPath path(spine + QPointF(0, drop));
        path.cubicTo(spine + QPointF(s * half * 0.35, -28 + drop), spine + QPointF(s * half * 0.7, -34 + drop),
                     spine + QPointF(s * (half - inset), -16 + drop));
        path.lineTo(spine + QPointF(s * (half - inset), h - 16 + drop));
        path.cubicTo(spine + QPointF(s * half * 0.7, h - 34 + drop), spine + QPointF(s * half * 0.35, h - 28 + drop),
                     spine + QPointF(0, h + drop));
        path.closeSubpath();
        return path;
    };
    p.setPen(QPen(kNavy, 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // The layers are painted back to front: cover (12 wider, 14 lower), then page edge (4 wider, 7
    // lower), then the white page. Any other order would hide the pages under the cover.
    for (int s : {-1, 1}) { // cover
        p.setBrush(kNavy);
        p.drawPath(page(s, -12, 14));
    }
    for (int s : {-1, 1}) { // page stack edge, then the open page
        p.setBrush(kLight);
        p.drawPath(page(s, -4, 7));
        p.setBrush(Qt::white);
        p.drawPath(page(s, 0, 0));
    }
    p.setPen(QPen(kBlue.lighter(150), 4, Qt::SolidLine, Qt::RoundCap));
    for (int s : {-1, 1}) { // lines of text
        for (int i = 0; i < 5; ++i) {
            // There are five lines per page at y 26 to 94, 17 apart. Each runs from 22 units off
            // the spine to 24 units short of the page's outer edge and bows up like the page top.
            const qreal y = 26 + i * 17;
            QPainterPath line(spine + QPointF(s * 22, y - 14));
            line.quadTo(spine + QPointF(s * half * 0.5, y - 30), spine + QPointF(s * (half - 24), y - 16));
            p.drawPath(line);
        }
    }
    p.setPen(QPen(kNavy, 4, Qt::SolidLine, Qt::RoundCap));
    // The spine is drawn last so it lies over both inner page edges.
    p.drawLine(spine, spine + QPointF(0, h));
}

QImage emblem() {
    QImage img = blank(739, 546);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // The x value is the horizontal centre of the 739 wide canvas. The disc's radius of 196 plus
    // half its 8 unit ring fits within y 50 to 450.
    const QPointF c(369.5, 250);

    // backing disc with a navy ring
    QRadialGradient sky(c + QPointF(0, -40), 210);
    sky.setColorAt(0, QColor(0xF4, 0xF9, 0xFF));
    sky.setColorAt(1, kLight);
    p.setPen(QPen(kNavy, 8));
    p.setBrush(sky);
    p.drawEllipse(c, 196, 196);
    p.setPen(QPen(kBlue, 3));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(c, 184, 184);

    // rays of the rising star, clipped to the disc
    const QPointF starC = c + QPointF(0, -62);
    // The rays are clipped to a circle of 180, just inside the 184 inner ring. save/restore limits
    // the clip to the rays, so the star and the rest are not cut.
    QPainterPath clip;
    clip.addEllipse(c, 180, 180);
    p.save();
    p.setClipPath(clip);
    p.setPen(Qt::NoPen);
    QRadialGradient glow(starC, 230);
    glow.setColorAt(0, QColor(0xF5, 0xC8, 0x50, 150));
    glow.setColorAt(1, QColor(0xF5, 0xC8, 0x50, 0));
    p.setBrush(glow);
    // There are 16 rays, 22.5 degrees apart. Each is a triangle 9 degrees wide (±4.5) reaching 260
    // from the star's centre, far past the clip, so their ends are cut by the disc edge.
    for (int i = 0; i < 16; ++i) {
        const qreal a = qDegreesToRadians(i * 22.5), w = qDegreesToRadians(4.5);
        QPolygonF ray;
        ray << starC << starC + QPointF(260 * qCos(a - w), 260 * qSin(a - w))
            << starC + QPointF(260 * qCos(a + w), 260 * qSin(a + w));
        p.drawPolygon(ray);
    }
    p.restore();

    p.setPen(QPen(kGoldDark, 4, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    p.setBrush(kGold);
    p.drawPath(star(starC, 66, 27));

    book(p, c + QPointF(0, 60), 138, 104);

    // The laurel circle of 250 is larger than the disc, so the branches frame it from outside.
    // They start 4 degrees from its lowest point, where the knot is drawn.
    laurel(p, c, 250, -1);
    laurel(p, c, 250, +1);

    // navy ribbon knot tying the branches together
    const QPointF knot = c + QPointF(0, 250);
    p.setPen(QPen(kNavy.darker(120), 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(kNavy);
    for (int s : {-1, 1}) {
        QPolygonF tail;
        tail << knot << knot + QPointF(s * 30, 30) << knot + QPointF(s * 20, 30) << knot + QPointF(s * 14, 40);
        p.drawPolygon(tail);
    }
    p.setBrush(kBlue);
    p.drawEllipse(knot, 15, 11);
    p.end();
    return img;
}

} // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    // Without an argument the files go to resources under the current folder. Icons go to its
    // icons subfolder, which save() does not create.
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("resources");
    const QColor blue(0x2B, 0x7C, 0xD3), red(0xD9, 0x3B, 0x3B), orange(0xE8, 0x6A, 0x2A), green(0x3A, 0xA5, 0x4B);
    // The `&=` calls save() for every file even after one fails. The exit code is 1 if any file
    // was not written.
    bool ok = save(icon(blue, glyphInfo), out + "/icons/information.png");
    ok &= save(icon(red, glyphCross), out + "/icons/cross-circle.png");
    ok &= save(icon(orange, glyphMinus), out + "/icons/minus-circle.png");
    ok &= save(icon(green, glyphPlus), out + "/icons/plus-circle.png");
    ok &= save(icon(blue, glyphQuestion), out + "/icons/question.png");
    ok &= save(icon(green, glyphTick), out + "/icons/tick.png");
    // Each arrow direction gets a normal and a grey -disabled file, written to the same base name.
    for (bool up : {false, true}) {
        const QString name = out + (up ? "/icons/arrow-up" : "/icons/arrow-down");
        ok &= save(arrow(up, QColor(0x1F, 0x3A, 0x68)), name + ".png");
        ok &= save(arrow(up, QColor(0xA0, 0xA0, 0xA0)), name + "-disabled.png");
    }
    ok &= save(emblem(), out + "/emblem.png");
    return ok ? 0 : 1;
}
