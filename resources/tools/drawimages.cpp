// Draws the toolbar icons and the vertical column captions that are compiled
// into the application's resources.
//
// Usage: drawimages -platform offscreen [output-folder]
// The output folder defaults to "resources"; the images go to its "icons" and
// "src" subfolders.

#include <QDir>
#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QStringList>
#include <QTransform>
#include <QtMath>

#include <cstdio>

namespace {

// Greys shared by the icons: kOutline rims both printer bodies, while kPaperEdge and kTextLine
// serve only the 32 px printer.
const QColor kOutline(0x55, 0x55, 0x58);
const QColor kPaperEdge(0x8a, 0x8c, 0x90);
const QColor kTextLine(0xa8, 0xae, 0xb8);

// Icons keep a transparent background, so they are saved as RGBA.
QImage blankIcon(int w, int h)
{
    // A new QImage holds uninitialised pixels, so the fill is needed before painting.
    QImage img(w, h, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    return img;
}

void prepare(QPainter &p)
{
    // With antialiasing on, coordinates ending in .5 put 1 px lines on pixel centres, which keeps
    // them sharp.
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
}

// --- floppy disk (16 x 16) -------------------------------------------------

void drawFloppy(QPainter &p)
{
    const QColor edge(0x2b, 0x3d, 0x52);

    QPainterPath body;
    // Outline of the disk with its top right corner cut off on a diagonal from (12.5, 1.5) to
    // (14.5, 3.5).
    body.moveTo(1.5, 1.5);
    body.lineTo(12.5, 1.5);
    body.lineTo(14.5, 3.5);
    body.lineTo(14.5, 14.5);
    body.lineTo(1.5, 14.5);
    body.closeSubpath();

    QLinearGradient shade(0, 1, 0, 15);
    shade.setColorAt(0.0, QColor(0x86, 0xa2, 0xbf));
    shade.setColorAt(1.0, QColor(0x4a, 0x67, 0x86));
    p.setPen(QPen(edge, 1.0));
    p.setBrush(shade);
    p.drawPath(body);

    // Metal shutter with its window.
    p.setPen(QPen(edge, 1.0));
    p.setBrush(QColor(0xd9, 0xde, 0xe4));
    p.drawRect(QRectF(4.5, 1.5, 7.0, 4.5));
    p.setPen(Qt::NoPen);
    p.setBrush(edge);
    p.drawRect(QRectF(8.5, 2.5, 2.0, 3.0));

    // Paper label.
    p.setPen(QPen(edge, 1.0));
    p.setBrush(QColor(0xf7, 0xf8, 0xfa));
    p.drawRect(QRectF(3.5, 8.5, 9.0, 6.0));
    p.setPen(QPen(QColor(0x9d, 0xae, 0xc2), 1.0));
    p.drawLine(QPointF(5.0, 10.5), QPointF(11.0, 10.5));
    p.drawLine(QPointF(5.0, 12.5), QPointF(11.0, 12.5));
}

QImage fileSave()
{
    QImage img = blankIcon(16, 16);
    QPainter p(&img);
    prepare(p);
    drawFloppy(p);
    return img;
}

// A pencil pointing along -x from the origin, length len, width wid.
void drawPencil(QPainter &p, qreal len, qreal wid)
{
    // For the len 14 and wid 3.6 that fileSaveAs passes: half 1.8, cone 3.96 and eraser 3.24,
    // which leaves a shaft 6.8 long.
    const qreal half = wid / 2.0;
    const qreal cone = wid * 1.1;
    const qreal eraser = wid * 0.9;
    const QColor edge(0x6e, 0x4f, 0x08);

    // Wooden cone and graphite point.
    QPainterPath wood;
    wood.moveTo(0, 0);
    wood.lineTo(cone, -half);
    wood.lineTo(cone, half);
    wood.closeSubpath();
    p.setPen(QPen(edge, 0.8));
    p.setBrush(QColor(0xe8, 0xc8, 0x96));
    p.drawPath(wood);

    QPainterPath lead;
    lead.moveTo(0, 0);
    // The lead is the same triangle shrunk to 40% about the tip: 1.584 long and 1.44 wide for wid
    // 3.6.
    lead.lineTo(cone * 0.4, -half * 0.4);
    lead.lineTo(cone * 0.4, half * 0.4);
    lead.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x30, 0x30, 0x30));
    p.drawPath(lead);

    // Yellow shaft with a lighter stripe along it.
    const QRectF shaft(cone, -half, len - cone - eraser, wid);
    QLinearGradient g(0, -half, 0, half);
    g.setColorAt(0.0, QColor(0xff, 0xe2, 0x4a));
    g.setColorAt(0.5, QColor(0xf8, 0xc8, 0x10));
    g.setColorAt(1.0, QColor(0xd8, 0x9c, 0x00));
    p.setPen(QPen(edge, 0.8));
    p.setBrush(g);
    p.drawRect(shaft);

    // Pink eraser.
    p.setBrush(QColor(0xf0, 0x8c, 0x9a));
    p.drawRect(QRectF(len - eraser, -half, eraser, wid));
}

QImage fileSaveAs()
{
    QImage img = blankIcon(16, 16);
    QPainter p(&img);
    prepare(p);
    drawFloppy(p);

    p.save();
    // The tip is at (3.2, 12.8). Turned -45 degrees, the local +x runs up and to the right, so the
    // 14-long pencil ends near (13.1, 2.9), across the disk.
    p.translate(3.2, 12.8);
    p.rotate(-45.0);
    drawPencil(p, 14.0, 3.6);
    p.restore();
    return img;
}

// --- printers --------------------------------------------------------------

void drawTextLines(QPainter &p, const QRectF &area, qreal step, qreal width, const QColor &color)
{
    // Flat caps end each line exactly at its end points, so the short lines stay visibly shorter.
    p.setPen(QPen(color, width, Qt::SolidLine, Qt::FlatCap));
    int row = 0;
    // Lines start at the top and continue while y stays within the bottom: in filePrint y is 23.5,
    // 25.5 and 27.5, and the third line ends at x 17.2 instead of 22.
    for (qreal y = area.top(); y <= area.bottom(); y += step, ++row) {
        // Let every third line end early, like the end of a paragraph.
        const qreal right = (row % 3 == 2) ? area.left() + area.width() * 0.6 : area.right();
        p.drawLine(QPointF(area.left(), y), QPointF(right, y));
    }
}

QImage filePrint()
{
    QImage img = blankIcon(32, 32);
    QPainter p(&img);
    prepare(p);

    // Sheet waiting at the back.
    p.setPen(QPen(kPaperEdge, 1.0));
    p.setBrush(Qt::white);
    // Drawn before the body, which starts at y 10.5 and hides all of the sheet except its top.
    p.drawRect(QRectF(8.5, 2.5, 15.0, 11.0));

    // Body.
    QLinearGradient body(0, 11, 0, 26);
    body.setColorAt(0.0, QColor(0xee, 0xee, 0xee));
    body.setColorAt(1.0, QColor(0x9c, 0x9e, 0xa2));
    p.setPen(QPen(kOutline, 1.0));
    p.setBrush(body);
    p.drawRoundedRect(QRectF(1.5, 10.5, 29.0, 15.0), 2.5, 2.5);

    // Ready light.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x2e, 0xc4, 0x40));
    p.drawEllipse(QPointF(26.0, 14.0), 1.3, 1.3);

    // Output slot.
    p.setBrush(QColor(0x3a, 0x3b, 0x3e));
    p.drawRect(QRectF(5.0, 19.0, 22.0, 2.0));

    // Printed page coming out of the front.
    p.setPen(QPen(kPaperEdge, 1.0));
    p.setBrush(Qt::white);
    // Drawn last, the page (y 20.5 to 30.5) lies over the slot and over the body's lower edge, so
    // it seems to come out of the printer.
    p.drawRect(QRectF(7.5, 20.5, 17.0, 10.0));
    drawTextLines(p, QRectF(10.0, 23.5, 12.0, 5.0), 2.0, 1.0, kTextLine);
    return img;
}

// The 128 px printer with its printed page, without the magnifier.
void drawLargePrinter(QPainter &p)
{
    const QColor paperEdge(0x80, 0x83, 0x88);

    // Sheet waiting at the back.
    p.setPen(QPen(paperEdge, 2.0));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(30, 6, 68, 40));
    // Three lines at y 14, 21 and 28; the third stops at x 69.2.
    drawTextLines(p, QRectF(38, 14, 52, 16), 7, 2.0, QColor(0xc8, 0xcc, 0xd4));

    // Body.
    QLinearGradient body(0, 38, 0, 96);
    body.setColorAt(0.0, QColor(0xf2, 0xf2, 0xf3));
    body.setColorAt(0.55, QColor(0xc6, 0xc8, 0xcc));
    body.setColorAt(1.0, QColor(0x8c, 0x8f, 0x95));
    p.setPen(QPen(kOutline, 2.5));
    p.setBrush(body);
    p.drawRoundedRect(QRectF(5, 38, 118, 54), 10, 10);

    // Button and ready light.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x2e, 0xc4, 0x40));
    p.drawEllipse(QPointF(106, 50), 4, 4);
    p.setBrush(QColor(0x9a, 0x9d, 0xa3));
    p.drawRoundedRect(QRectF(84, 46.5, 12, 7), 2, 2);

    // Output slot.
    p.setBrush(QColor(0x33, 0x34, 0x38));
    p.drawRoundedRect(QRectF(16, 70, 96, 8), 3, 3);

    // Printed page.
    p.setPen(QPen(paperEdge, 2.0));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(24, 74, 80, 52));
    // Seven lines from y 83 to 119; rows 2 and 5 stop at x 70.4.
    drawTextLines(p, QRectF(32, 83, 64, 36), 6, 2.0, QColor(0x86, 0x8e, 0x9a));
}

QImage printPreview()
{
    QImage img = blankIcon(128, 128);
    QPainter p(&img);
    prepare(p);
    drawLargePrinter(p);

    // Magnifying glass over the page.
    const QPointF centre(54, 86);
    const qreal radius = 24;
    // Unit vector pointing down and to the right at 45 degrees, so centre + dir * d lies d pixels
    // along that diagonal; the handle ends near (87.9, 119.9).
    const QPointF dir(M_SQRT1_2, M_SQRT1_2);

    // Handle first so the rim covers its end.
    const QPointF handleEnd = centre + dir * (radius + 24);
    p.setPen(QPen(QColor(0x2a, 0x2a, 0x2e), 13, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(centre + dir * (radius + 2), handleEnd);
    p.setPen(QPen(QColor(0x6a, 0x42, 0x20), 8, Qt::SolidLine, Qt::RoundCap));
    // The narrower brown stroke drawn over the 13 px dark one leaves a dark border 2.5 px wide
    // around it.
    p.drawLine(centre + dir * (radius + 9), handleEnd);

    // Under the lens the same drawing, enlarged about the lens centre.
    QPainterPath lens;
    lens.addEllipse(centre, radius, radius);
    p.save();
    p.setClipPath(lens);
    // The white fill hides the small drawing inside the lens, and the clip keeps the enlarged one
    // from spilling outside it.
    p.fillPath(lens, Qt::white);
    // Translating, scaling and translating back scales about the centre: a point 10 px right of
    // (54, 86) lands 16 px right of it.
    p.translate(centre);
    p.scale(1.6, 1.6);
    p.translate(-centre);
    drawLargePrinter(p);
    p.restore();

    // A translucent tint over the enlarged drawing, with its focus 9.6 px up and left of the
    // centre and a radius of 38.4.
    QRadialGradient glass(centre - QPointF(radius * 0.4, radius * 0.4), radius * 1.6);
    glass.setColorAt(0.0, QColor(255, 255, 255, 90));
    glass.setColorAt(0.5, QColor(190, 220, 255, 40));
    glass.setColorAt(1.0, QColor(120, 170, 230, 90));
    p.setPen(Qt::NoPen);
    p.setBrush(glass);
    p.drawPath(lens);

    // Glint.
    p.setPen(QPen(QColor(255, 255, 255, 210), 3, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    const qreal inner = radius - 6;
    // Angles are in sixteenths of a degree, so the arc runs from 105 to 165 degrees across the
    // upper left of the lens, 18 px out from the centre.
    p.drawArc(QRectF(centre.x() - inner, centre.y() - inner, 2 * inner, 2 * inner), 105 * 16, 60 * 16);

    // Rim.
    p.setPen(QPen(QColor(0x2a, 0x2a, 0x2e), 6));
    // The white lens fill and this 6 px rim, which spans radii 21 to 27, hide the place where the
    // handle begins at 26.
    p.drawEllipse(centre, radius, radius);
    p.setPen(QPen(QColor(0x9a, 0x9e, 0xa6), 1.5));
    p.drawEllipse(centre, radius - 2, radius - 2);
    return img;
}

// --- exit (16 x 16) --------------------------------------------------------

QImage exitIcon()
{
    QImage img = blankIcon(16, 16);
    QPainter p(&img);
    prepare(p);

    // The focus sits to the upper left and the radius reaches past the 7 px circle, which gives a
    // lit look.
    QRadialGradient red(QPointF(6, 5.5), 9);
    red.setColorAt(0.0, QColor(0xff, 0x7a, 0x6a));
    red.setColorAt(1.0, QColor(0xc4, 0x1c, 0x14));
    p.setPen(QPen(QColor(0x86, 0x12, 0x0c), 1.0));
    p.setBrush(red);
    p.drawEllipse(QPointF(8, 8), 7, 7);

    p.setPen(QPen(Qt::white, 2.0, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(5.3, 5.3), QPointF(10.7, 10.7));
    p.drawLine(QPointF(10.7, 5.3), QPointF(5.3, 10.7));
    return img;
}

// --- new file (16 x 16) ----------------------------------------------------

QPainterPath starPath(const QPointF &centre, qreal outer, qreal inner)
{
    QPainterPath star;
    // Ten points alternate between the outer and inner radius, 36 degrees apart, starting at -90
    // degrees, which is straight up in y-down coordinates: fileNew's first point is (4.5, 0.6).
    for (int i = 0; i < 10; ++i) {
        const qreal r = (i % 2 == 0) ? outer : inner;
        const qreal a = qDegreesToRadians(-90.0 + 36.0 * i);
        const QPointF pt = centre + QPointF(r * qCos(a), r * qSin(a));
        if (i == 0)
            star.moveTo(pt);
        else
            star.lineTo(pt);
    }
    star.closeSubpath();
    return star;
}

QImage fileNew()
{
    QImage img = blankIcon(16, 16);
    QPainter p(&img);
    prepare(p);

    const QColor edge(0x6a, 0x6c, 0x70);

    QPainterPath page;
    // A page with its top right corner folded down; the fold is drawn as a darker triangle on top.
    page.moveTo(3.5, 1.5);
    page.lineTo(10.5, 1.5);
    page.lineTo(14.5, 5.5);
    page.lineTo(14.5, 14.5);
    page.lineTo(3.5, 14.5);
    page.closeSubpath();
    QLinearGradient paper(3, 1, 14, 15);
    paper.setColorAt(0.0, Qt::white);
    paper.setColorAt(1.0, QColor(0xe4, 0xe6, 0xea));
    p.setPen(QPen(edge, 1.0));
    p.setBrush(paper);
    p.drawPath(page);

    QPainterPath fold;
    fold.moveTo(10.5, 1.5);
    fold.lineTo(10.5, 5.5);
    fold.lineTo(14.5, 5.5);
    fold.closeSubpath();
    p.setBrush(QColor(0xd2, 0xd4, 0xd8));
    p.drawPath(fold);

    p.setPen(QPen(QColor(0xb0, 0x78, 0x00), 0.8));
    p.setBrush(QColor(0xff, 0xd0, 0x20));
    // The star sits over the page's top left and, drawn last, stays in front.
    p.drawPath(starPath(QPointF(4.5, 4.8), 4.2, 1.8));
    return img;
}

// --- vertical captions -----------------------------------------------------

// Text turned a quarter turn anticlockwise, so it reads from bottom to top.
// Captions have no transparency and are saved as plain RGB.
QImage caption(int w, int h, const QString &text)
{
    QFont font;
    // The first of these families that is installed is used; if none is, the sans-serif style hint
    // guides Qt's choice.
    font.setFamilies({QStringLiteral("DejaVu Sans"), QStringLiteral("Liberation Sans"), QStringLiteral("Nimbus Sans"),
        QStringLiteral("Arial")});
    font.setStyleHint(QFont::SansSerif, QFont::PreferAntialias);
    font.setHintingPreference(QFont::PreferFullHinting);

    // Largest size from 10 px down that fits along the strip and across it.
    const int along = h - 4;
    const int across = w - 2;
    // If even 7 px does not fit, the loop ends and 7 px is kept.
    for (int px = 10; px >= 7; --px) {
        font.setPixelSize(px);
        const QFontMetricsF fm(font);
        if (fm.horizontalAdvance(text) <= along && fm.ascent() + fm.descent() <= across + 1)
            break;
    }

    // Lay the text out level, where the font hinting works along the line,
    // then turn the whole strip; a quarter turn moves pixels without resampling.
    QImage level(h, w, QImage::Format_RGB32);
    level.fill(QColor(220, 228, 255));
    {
        QPainter p(&level);
        p.setRenderHint(QPainter::TextAntialiasing, true);
        p.setFont(font);
        p.setPen(QColor(28, 29, 32));
        p.drawText(QRectF(0, 0, h, w), Qt::AlignCenter, text);
    }
    return level.transformed(QTransform().rotate(-90.0));
}

struct Output
{
    const char *path;
    QImage image;
};

} // namespace

int main(int argc, char *argv[])
{
    // Fonts and text drawing need a GUI application. Qt also removes options it handles, such as
    // -platform, from the arguments, so index 1 is the output folder when one is given.
    QGuiApplication app(argc, argv);

    const QStringList args = QGuiApplication::arguments();
    const QString root = args.size() > 1 ? args.at(1) : QStringLiteral("resources");
    QDir dir(root);
    // QImage::save creates no folders, so both subfolders are made first; mkpath also succeeds
    // when they already exist.
    if (!dir.mkpath(QStringLiteral("icons")) || !dir.mkpath(QStringLiteral("src"))) {
        std::fprintf(stderr, "cannot create folders under %s\n", qPrintable(root));
        return 1;
    }

    // Every image is drawn as the array is built, before anything is written.
    const Output outputs[] = {
        {"icons/filesave.png", fileSave()},
        {"icons/filesaveas.png", fileSaveAs()},
        {"icons/fileprint.png", filePrint()},
        {"icons/exit.png", exitIcon()},
        {"icons/print-preview.png", printPreview()},
        {"icons/filenew.png", fileNew()},
        {"src/123.png", caption(17, 79, QStringLiteral("NK-клетки"))},
        {"src/234.png", caption(19, 125, QStringLiteral("Т-лимфоциты"))},
        {"src/345.png", caption(18, 87, QStringLiteral("В-лимфоциты"))},
    };

    int failures = 0;
    for (const Output &out : outputs) {
        const QString file = dir.filePath(QString::fromLatin1(out.path));
        if (out.image.save(file, "PNG")) {
            std::printf("wrote %s\n", qPrintable(QDir::toNativeSeparators(file)));
        } else {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
            // A failed save is counted and the loop goes on, so the rest are still written; any
            // failure gives exit code 1.
            ++failures;
        }
    }
    return failures == 0 ? 0 : 1;
}
