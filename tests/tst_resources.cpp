/*
 * Checks the image resources built into the program. Each icon and caption image must load at its
 * listed size and with or without an alpha channel as listed. Icons need transparent corners and a
 * drawing that covers enough of the square. Caption images must keep dark text off their pale
 * border, and their text must read bottom to top. The helpers in the anonymous namespace feed the
 * same resource paths to several data-driven tests. A pixel counts as ink by its grey level alone,
 * so the caption checks assume dark text on a light strip.
 */
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QtTest>

namespace {

// Every caption corner must equal this colour exactly. qRgb sets full alpha, which matches what
// pixel() returns for an image without alpha.
const QRgb kCaptionBackground = qRgb(220, 228, 255);

// qGray mixes only red, green and blue, so alpha plays no part: a fully transparent dark pixel
// still counts as ink.
bool isInk(QRgb pixel)
{
    return qGray(pixel) < 150;
}

// Leftmost column holding ink within rows [top, bottom], or -1.
int leftmostInk(const QImage &img, int top, int bottom)
{
    // Columns form the outer loop, so the first hit is the leftmost column. Both top and bottom
    // are included, and the caller keeps them inside the image.
    for (int x = 0; x < img.width(); ++x) {
        for (int y = top; y <= bottom; ++y) {
            if (isInk(img.pixel(x, y)))
                return x;
        }
    }
    // Reached when no row of the band holds ink in any column, for example a blank band. Callers
    // check for this value.
    return -1;
}

// Adds one row per icon under the single "path" column, which the calling _data function must
// already have added. These are the same icons that loads_data lists with their sizes.
void addIconRows()
{
    QTest::newRow("filesave") << QStringLiteral(":/icons/filesave.png");
    QTest::newRow("filesaveas") << QStringLiteral(":/icons/filesaveas.png");
    QTest::newRow("fileprint") << QStringLiteral(":/icons/fileprint.png");
    QTest::newRow("exit") << QStringLiteral(":/icons/exit.png");
    QTest::newRow("print-preview") << QStringLiteral(":/icons/print-preview.png");
    QTest::newRow("filenew") << QStringLiteral(":/icons/filenew.png");
}

// Adds one row per caption image under the "path" column, which the caller adds first.
void addCaptionRows()
{
    QTest::newRow("NK cells") << QStringLiteral(":/src/123.png");
    QTest::newRow("T lymphocytes") << QStringLiteral(":/src/234.png");
    QTest::newRow("B lymphocytes") << QStringLiteral(":/src/345.png");
}

} // namespace

// QTest runs every private slot in turn. A slot whose name ends in _data fills the table for its
// namesake, which then runs once per row.
class tst_Resources : public QObject
{
    Q_OBJECT

private slots:
    void loads_data();
    void loads();
    void iconsHaveTransparentCornersAndOpaqueMotif_data();
    void iconsHaveTransparentCornersAndOpaqueMotif();
    void captionsKeepTextInsidePaleStrip_data();
    void captionsKeepTextInsidePaleStrip();
    void captionsReadBottomToTop_data();
    void captionsReadBottomToTop();
    void printIconKeepsItsSize();
};

void tst_Resources::loads_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("alpha");

    // Icons are square and carry alpha. Caption rows further down are narrow and tall, as suits a
    // line of text turned on its side, and have no alpha.
    QTest::newRow("filesave") << QStringLiteral(":/icons/filesave.png") << QSize(16, 16) << true;
    QTest::newRow("filesaveas") << QStringLiteral(":/icons/filesaveas.png") << QSize(16, 16) << true;
    QTest::newRow("fileprint") << QStringLiteral(":/icons/fileprint.png") << QSize(32, 32) << true;
    QTest::newRow("exit") << QStringLiteral(":/icons/exit.png") << QSize(16, 16) << true;
    QTest::newRow("print-preview") << QStringLiteral(":/icons/print-preview.png") << QSize(128, 128) << true;
    QTest::newRow("filenew") << QStringLiteral(":/icons/filenew.png") << QSize(16, 16) << true;
    QTest::newRow("NK cells caption") << QStringLiteral(":/src/123.png") << QSize(17, 79) << false;
    QTest::newRow("T lymphocytes caption") << QStringLiteral(":/src/234.png") << QSize(19, 125) << false;
    QTest::newRow("B lymphocytes caption") << QStringLiteral(":/src/345.png") << QSize(18, 87) << false;
}

void tst_Resources::loads()
{
    QFETCH(QString, path);
    QFETCH(QSize, size);
    QFETCH(bool, alpha);

    // A ":/" path reads from the Qt resource system. The image is null when the path is missing or
    // the data cannot be decoded.
    const QImage img(path);
    QVERIFY2(!img.isNull(), qPrintable(path));
    QCOMPARE(img.size(), size);
    // hasAlphaChannel follows the decoded format, not the pixels. A caption saved with an alpha
    // channel fails here even if every pixel is opaque.
    QCOMPARE(img.hasAlphaChannel(), alpha);
}

void tst_Resources::iconsHaveTransparentCornersAndOpaqueMotif_data()
{
    QTest::addColumn<QString>("path");
    addIconRows();
}

void tst_Resources::iconsHaveTransparentCornersAndOpaqueMotif()
{
    QFETCH(QString, path);

    // Converting to ARGB32 makes qAlpha read true alpha values whether the PNG is stored indexed,
    // grey or RGB.
    const QImage img = QImage(path).convertToFormat(QImage::Format_ARGB32);
    QVERIFY(!img.isNull());

    // r and b are the last column and row, so the four points below are the corner pixels.
    const int r = img.width() - 1;
    const int b = img.height() - 1;
    for (const QPoint &corner : {QPoint(0, 0), QPoint(r, 0), QPoint(0, b), QPoint(r, b)})
        QCOMPARE(qAlpha(img.pixel(corner)), 0);

    // Only fully opaque pixels count; half-transparent edge pixels do not. For a 16×16 icon, 256
    // pixels in all, at least 64 must be opaque.
    int opaque = 0;
    for (int y = 0; y < img.height(); ++y) {
        for (int x = 0; x < img.width(); ++x) {
            if (qAlpha(img.pixel(x, y)) == 255)
                ++opaque;
        }
    }
    // The drawing fills at least a quarter of the square.
    QVERIFY2(opaque * 4 >= img.width() * img.height(), qPrintable(QString::number(opaque)));
}

void tst_Resources::captionsKeepTextInsidePaleStrip_data()
{
    QTest::addColumn<QString>("path");
    addCaptionRows();
}

void tst_Resources::captionsKeepTextInsidePaleStrip()
{
    QFETCH(QString, path);

    // No conversion here: the caption images have no alpha, so pixel() returns them fully opaque,
    // which matches kCaptionBackground.
    const QImage img(path);
    QVERIFY(!img.isNull());

    const int r = img.width() - 1;
    const int b = img.height() - 1;
    for (const QPoint &corner : {QPoint(0, 0), QPoint(r, 0), QPoint(0, b), QPoint(r, b)})
        QCOMPARE(img.pixel(corner), kCaptionBackground);

    // No ink on the border, so nothing of the text is cut off.
    for (int x = 0; x <= r; ++x) {
        QVERIFY2(!isInk(img.pixel(x, 0)), "ink on top edge");
        QVERIFY2(!isInk(img.pixel(x, b)), "ink on bottom edge");
    }
    for (int y = 0; y <= b; ++y) {
        QVERIFY2(!isInk(img.pixel(0, y)), "ink on left edge");
        QVERIFY2(!isInk(img.pixel(r, y)), "ink on right edge");
    }

    // The text itself is there, in dark grey.
    int darkest = 255;
    // Finds the darkest grey anywhere in the image. The threshold of 60 below is stricter than the
    // ink level of 150, so faint, light text would fail.
    for (int y = 0; y <= b; ++y) {
        for (int x = 0; x <= r; ++x)
            darkest = qMin(darkest, qGray(img.pixel(x, y)));
    }
    QVERIFY2(darkest < 60, qPrintable(QString::number(darkest)));
}

void tst_Resources::captionsReadBottomToTop_data()
{
    QTest::addColumn<QString>("path");
    addCaptionRows();
}

// Each caption starts with capitals and ends in short lower-case letters.
// Turned anticlockwise, the tops of the letters face left, so the capitals
// at the bottom reach further left than the letters at the top.
void tst_Resources::captionsReadBottomToTop()
{
    QFETCH(QString, path);

    const QImage img(path);
    QVERIFY(!img.isNull());

    // first and last become the top-most and bottom-most rows holding any ink. The inner break
    // stops at the first inked pixel of a row, because one hit per row is enough.
    int first = -1;
    int last = -1;
    for (int y = 0; y < img.height(); ++y) {
        for (int x = 0; x < img.width(); ++x) {
            if (isInk(img.pixel(x, y))) {
                if (first < 0)
                    first = y;
                last = y;
                break;
            }
        }
    }
    // A caption with no ink at all fails here, before any band is formed.
    QVERIFY(first >= 0);

    // Each band is a fifth of the inked height, rounded down. For ink on rows 10 to 69 (60 rows),
    // band is 12: rows 10 to 22 hold the end of the text and rows 57 to 69 its start. Under five
    // inked rows, band is 0 and each band is a single row.
    const int band = (last - first + 1) / 5;
    const int topEdge = leftmostInk(img, first, first + band);
    const int bottomEdge = leftmostInk(img, last - band, last);
    QVERIFY(topEdge >= 0);
    QVERIFY(bottomEdge >= 0);
    // The comparison is strict: equal columns fail, as they would for text that is not turned.
    QVERIFY2(bottomEdge < topEdge,
        qPrintable(QStringLiteral("capitals at column %1, lower case at column %2").arg(bottomEdge).arg(topEdge)));
}

void tst_Resources::printIconKeepsItsSize()
{
    // A QIcon made from one file knows only that file's size, so actualSize reports at most that
    // size.
    const QIcon icon(QStringLiteral(":/icons/fileprint.png"));
    QVERIFY(!icon.isNull());

    // Never enlarged beyond the drawn size.
    QCOMPARE(icon.actualSize(QSize(64, 64)), QSize(32, 32));

    // Asks for the size the icon reports, so the pixmap is not scaled up.
    const QPixmap pixmap = icon.pixmap(icon.actualSize(QSize(32, 32)));
    QVERIFY(!pixmap.isNull());
    QCOMPARE(pixmap.size(), QSize(32, 32));
    QVERIFY(pixmap.hasAlphaChannel());
}

// QTEST_MAIN supplies main() with an application object. The .moc include is needed because the
// Q_OBJECT class is declared in this source file.
QTEST_MAIN(tst_Resources)
#include "tst_resources.moc"
