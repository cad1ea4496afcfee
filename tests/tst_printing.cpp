/*
 * Tests how the report printing code behaves: the printer set-up, the print and preview slots of
 * the report dialog and the main window, and the report dialog's own view. Modal print and preview
 * windows are driven by a ModalDriver: handlers are registered with expect() for a window class,
 * the triggering code runs inside run(), and an empty list returned from run() is the success
 * condition. Each printed page goes to a PDF in a temporary directory and is read back with the
 * poppler-utils tools pdfinfo and pdftotext. The page is checked for size, word positions and word
 * widths, and the results are compared against font metrics taken at the printer's resolution.
 */
#include "mainwindowimpl.h"
#include "modaldriver.h"
#include "printdialog.h"
#include "reportpage.h"
#include "reportprinter.h"

#include <QClipboard>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTextBlock>
#include <QToolBar>
#include <QtTest>

#include <functional>

namespace {

// One millimetre is 72 / 25.4 ≈ 2.835 pt, so the 5 mm report margin comes to about 14.17 pt.
const double millimetre = 72 / 25.4; // in points
const double reportMargin = 5 * millimetre;

// An action that opens a modal dialog runs its own event loop, which would hold up the
// polling timer if it ran inside the timer's slot: trigger it from the event loop instead.
void triggerLater(QAction *action)
{
    QMetaObject::invokeMethod(action, &QAction::trigger, Qt::QueuedConnection);
}

// Gives nullptr when the dialog has no tool bar or the index is past its last action, because
// QList::value returns a default-constructed value.
QAction *toolBarAction(const QWidget *dialog, int index)
{
    const QToolBar *toolBar = dialog->findChild<QToolBar *>();
    return toolBar ? toolBar->actions().value(index) : nullptr;
}

// Returns the first child action, in findChildren order, whose text matches exactly, or nullptr if
// none does.
QAction *actionWithText(const QWidget *window, const QString &text)
{
    const QList<QAction *> actions = window->findChildren<QAction *>();
    for (QAction *action : actions) {
        if (action->text() == text)
            return action;
    }
    return nullptr;
}

// Only redirects the printer's output; nothing is written until something paints on the printer.
void printToPdf(QPrinter *printer, const QString &fileName)
{
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(fileName);
}

// Prints to the PDF file through the print dialog's own widgets, as a user would: the file
// printer, listed after any real ones, and its file name; the range under the options (a page
// range of pages 1 to 1); then Print.
void printThroughDialog(QPrintDialog *printDialog, QPrinter::PrintRange range, const QString &fileName)
{
    auto *printers = printDialog->findChild<QComboBox *>(QStringLiteral("printers"));
    auto *file = printDialog->findChild<QLineEdit *>(QStringLiteral("filename"));
    auto *buttons = printDialog->findChild<QDialogButtonBox *>();
    // Indexed by the PrintRange enum value (AllPages 0, Selection 1, PageRange 2, CurrentPage 3),
    // so PageRange picks the "printRange" radio button.
    const char *const rangeButtons[] = {"printAll", "printSelection", "printRange", "printCurrentPage"};
    auto *rangeButton = printDialog->findChild<QRadioButton *>(QLatin1String(rangeButtons[range]));
    auto *from = printDialog->findChild<QSpinBox *>(QStringLiteral("from"));
    auto *to = printDialog->findChild<QSpinBox *>(QStringLiteral("to"));
    // The dialog is rejected before failing so that its modal loop ends; QFAIL only returns from
    // this helper.
    if (!printers || !file || !buttons || !rangeButton || !from || !to) {
        printDialog->reject();
        QFAIL("the print dialog lacks its printer, file or range widgets");
    }

    printers->setCurrentIndex(printers->count() - 1);
    file->setText(fileName);
    for (QAbstractButton *button : buttons->buttons()) {
        if (buttons->buttonRole(button) == QDialogButtonBox::ResetRole) // Options >>
            QTest::mouseClick(button, Qt::LeftButton);
    }
    // The button stretches across its group, but only its circle and text take a click.
    QTest::mouseClick(rangeButton, Qt::LeftButton, {},
        QPoint(qMin(rangeButton->width(), rangeButton->sizeHint().width()) / 2, rangeButton->height() / 2));
    // The spin boxes matter only for a page range; other ranges leave them as they are.
    if (range == QPrinter::PageRange) {
        from->setValue(1);
        to->setValue(1);
    }
    // Accepting the dialog is what prints to the chosen file.
    QTest::mouseClick(buttons->button(QDialogButtonBox::Ok), Qt::LeftButton);
}

// Returns an empty string if the program fails to start, runs past 30 s or exits non-zero. Callers
// then parse nothing, which leaves zero pages and no words.
QString run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return {};
    return QString::fromUtf8(process.readAllStandardOutput());
}

struct PdfWord
{
    QString text;
    // Built from pdftotext's xMin/yMin/xMax/yMax, which grow rightwards and downwards.
    QRectF box; // in points from the page's top left corner
};

struct Pdf
{
    // Stays 0 when pdfinfo gives no "Pages:" line, which makes verifyReportPages fail.
    int pages = 0;
    QSizeF pageSize; // of the first page, in points
    QList<PdfWord> words; // of the first page, in reading order

    QStringList texts() const
    {
        QStringList result;
        for (const PdfWord &word : words)
            result << word.text;
        return result;
    }
};

// Fields that find no match get empty captures, and those convert to 0. Only page 1 is extracted
// ("-f 1 -l 1"), and "-" sends the bounding-box output to stdout.
Pdf readPdf(const QString &fileName)
{
    Pdf pdf;
    const QString info = run(QStringLiteral("pdfinfo"), {fileName});
    pdf.pages = QRegularExpression(QStringLiteral("^Pages:\\s+(\\d+)"), QRegularExpression::MultilineOption)
                    .match(info)
                    .captured(1)
                    .toInt();
    const QRegularExpressionMatch size = QRegularExpression(
        QStringLiteral("^Page size:\\s+([\\d.]+) x ([\\d.]+) pts"), QRegularExpression::MultilineOption)
                                             .match(info);
    pdf.pageSize = QSizeF(size.captured(1).toDouble(), size.captured(2).toDouble());

    const QString boxes = run(QStringLiteral("pdftotext"),
        {QStringLiteral("-bbox"), QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"),
            fileName, QStringLiteral("-")});
    // Expects the four attributes in this order, and takes the word's text up to the next '<'.
    const QRegularExpression word(QStringLiteral(
        "<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">([^<]*)</word>"));
    for (auto it = word.globalMatch(boxes); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        const QPointF topLeft(match.captured(1).toDouble(), match.captured(2).toDouble());
        const QPointF bottomRight(match.captured(3).toDouble(), match.captured(4).toDouble());
        pdf.words.append({match.captured(5), QRectF(topLeft, bottomRight)});
    }
    return pdf;
}

// The paper of an untouched high-resolution printer, in points; for A4 this is about 595 x 842.
QSizeF defaultPaperPoints()
{
    QPrinter bare(QPrinter::HighResolution);
    return bare.pageLayout().pageSize().size(QPageSize::Point);
}

// Portrait pages of the default paper whose text starts at the 5 mm margins (plus the
// document's own margin of a few points), not 2 cm further in, carries no page number, and
// keeps the measure of the font: each word as wide and as high as the font sets it at the
// printer's resolution, and the next word on its line that word and a space further on.
void verifyReportPages(const Pdf &pdf, const QStringList &expectedWords, const QFont &font = QFont())
{
    QVERIFY(pdf.pages >= 1);
    // Qt writes a landscape page as a wide page, not as a rotated one.
    const QSizeF paper = defaultPaperPoints();
    // Width below height proves portrait, and each side may differ from the default paper by under
    // 1 pt.
    QVERIFY2(pdf.pageSize.width() < pdf.pageSize.height() && qAbs(pdf.pageSize.width() - paper.width()) < 1
            && qAbs(pdf.pageSize.height() - paper.height()) < 1,
        qPrintable(QStringLiteral("page %1 x %2 pt").arg(pdf.pageSize.width()).arg(pdf.pageSize.height())));
    QCOMPARE(pdf.texts(), expectedWords);
    // An empty page has no first word to place, so only the page size and word list are checked.
    if (pdf.words.isEmpty())
        return;
    const QRectF first = pdf.words.first().box;
    // With the 14.17 pt margin, the first word must start at x in [14.17, 22.17) and y in [14.17,
    // 24.17).
    QVERIFY2(first.x() >= reportMargin && first.x() < reportMargin + 8, qPrintable(QString::number(first.x())));
    QVERIFY2(first.y() >= reportMargin && first.y() < reportMargin + 10, qPrintable(QString::number(first.y())));

    // Rendering comes within a few hundredths of a point of the font's measure. Another font is
    // further off, and a page laid out on the whole paper and shrunk into the margins is 3 to 5% smaller.
    QPrinter printer(QPrinter::HighResolution);
    const QFontMetricsF metrics(font, &printer);
    // Converts device pixels to points; at 1200 dpi, for example, one pixel is 72 / 1200 = 0.06
    // pt.
    const double toPoints = 72.0 / printer.resolution();
    const double height = metrics.height() * toPoints;
    // Allows 1% of the expected value, so a 30 pt wide word may measure between 29.7 and 30.3 pt.
    const auto near = [](double actual, double expected) { return qAbs(actual - expected) <= expected / 100; };
    for (qsizetype i = 0; i < pdf.words.size(); ++i) {
        const PdfWord &word = pdf.words[i];
        const double width = metrics.horizontalAdvance(word.text) * toPoints;
        QVERIFY2(near(word.box.width(), width) && near(word.box.height(), height),
            qPrintable(QStringLiteral("%1 is %2 x %3 pt, in the font %4 x %5 pt")
                           .arg(word.text)
                           .arg(word.box.width())
                           .arg(word.box.height())
                           .arg(width)
                           .arg(height)));
        // value() returns an empty box past the end; the size check on the next line skips that
        // case before the box is used.
        const QRectF next = pdf.words.value(i + 1).box;
        // The last word, and any word whose successor starts more than 1 pt higher or lower (a new
        // line), has no step to check.
        if (i + 1 == pdf.words.size() || qAbs(next.y() - word.box.y()) > 1)
            continue;
        // The step from one word's left edge to the next is the advance of the word plus one
        // space.
        const double step = metrics.horizontalAdvance(word.text + QLatin1Char(' ')) * toPoints;
        QVERIFY2(near(next.x() - word.box.x(), step),
            qPrintable(QStringLiteral("the word after %1 is %2 pt on, in the font %3 pt")
                           .arg(word.text)
                           .arg(next.x() - word.box.x())
                           .arg(step)));
    }
}

// The words of fillView's three paragraphs, in reading order.
const QStringList allWords = {QStringLiteral("Alpha"), QStringLiteral("first"), QStringLiteral("Bravo"),
    QStringLiteral("second"), QStringLiteral("Charlie"), QStringLiteral("third")};

// Three paragraphs in the view; optionally the second one selected.
void fillView(PrintDialog *dialog, bool selectSecondLine)
{
    dialog->MainText->setHtml(QStringLiteral("<p>Alpha first</p><p>Bravo second</p><p>Charlie third</p>"));
    // Block 1 is the second paragraph, "Bravo second", because blocks are numbered from zero.
    QTextCursor cursor(dialog->MainText->document()->findBlockByNumber(1));
    if (selectSecondLine)
        cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    dialog->MainText->setTextCursor(cursor);
}

// The defaults are the opposite of what verifyFreshPrinter expects, so a state that was never
// captured fails it.
struct PrinterState
{
    QPageLayout::Orientation orientation = QPageLayout::Landscape;
    QMarginsF margins;
    QPrinter::PrintRange range = QPrinter::Selection;
    QString outputFile;
    int resolution = 0;

    static PrinterState of(const QPrinter *printer)
    {
        // Margins are read in millimetres, to compare directly with the 5 mm and 20 mm values used
        // here.
        return {printer->pageLayout().orientation(), printer->pageLayout().margins(QPageLayout::Millimeter),
            printer->printRange(), printer->outputFileName(), printer->resolution()};
    }
};

// A fresh report printer has high resolution, portrait orientation, 5 mm margins on every side,
// all pages selected and no output file.
void verifyFreshPrinter(const PrinterState &state)
{
    QCOMPARE(state.resolution, QPrinter(QPrinter::HighResolution).resolution());
    QCOMPARE(state.orientation, QPageLayout::Portrait);
    QCOMPARE(state.margins, QMarginsF(5, 5, 5, 5));
    QCOMPARE(state.range, QPrinter::AllPages);
    QVERIFY(state.outputFile.isEmpty());
}

// What a preview window showed before it printed.
struct SeenPreview
{
    QString title;
    bool isModal = false;
    QObject *parent = nullptr;
    PrinterState state;
    int pages = 0;
};

// The next preview window is looked at, then printed to the PDF file through its own print
// command; accepting that print dialog prints and closes the preview window.
void expectPreviewPrintedTo(ModalDriver *modal, const QString &fileName, SeenPreview *seen)
{
    // The lambda copies the fileName and seen pointer, so *seen must outlive modal.run. The
    // preview is recorded before its printer is redirected to the PDF.
    modal->expect("QPrintPreviewDialog", [=](QWidget *widget) {
        auto *preview = qobject_cast<QPrintPreviewDialog *>(widget);
        seen->title = preview->windowTitle();
        seen->isModal = preview->isModal();
        seen->parent = preview->parent();
        seen->state = PrinterState::of(preview->printer());
        // The page count as laid out at the moment the preview window is handled.
        seen->pages = preview->findChild<QPrintPreviewWidget *>()->pageCount();
        printToPdf(preview->printer(), fileName);
        // The Print action opens its own print dialog; queuing it lets this handler return first.
        triggerLater(actionWithText(preview, QStringLiteral("Print")));
    });
    // Accepting the dialog without touching its widgets keeps the PDF output already set on the
    // preview's printer.
    modal->expect("QPrintDialog", [](QWidget *widget) { static_cast<QDialog *>(widget)->done(QDialog::Accepted); });
}

} // namespace

class tst_Printing : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void printerSetUpChangesOnlyOrientationAndMargins();
    void drawingSlotsPrintWithinMargins_data();
    void drawingSlotsPrintWithinMargins();

    void printOpensFreshReportDialogOnEmptyPage();
    void viewIsReadOnlyAndKeepsItsMinimumSize();
    void metaObject();

    void filePrintPrintsTheView_data();
    void filePrintPrintsTheView();
    void nothingCarriesOver_data();
    void nothingCarriesOver();
    void reportPreviewShowsWholeViewAndPrintsFromItself();
    void mainWindowPreviewShowsEmptyReportPage();

private:
    // Holds every PDF written by the tests; QTemporaryDir removes it on destruction by default.
    QTemporaryDir outputDir;
};

void tst_Printing::initTestCase()
{
    // Failing here stops the whole run before any test tries to read a PDF.
    QVERIFY(outputDir.isValid());
    // poppler-utils reads the printed pages back.
    QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()
            && !QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty(),
        "pdftotext and pdfinfo (poppler-utils) are needed to read the printed pages");
}

// The printer is given non-default paper, orientation, margins and job settings, and each is
// confirmed, so that any change made by setUpReportPrinter shows.
void tst_Printing::printerSetUpChangesOnlyOrientationAndMargins()
{
    // A default printer may be landscape, with its own paper, margins and job settings.
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageSize(QPageSize(QPageSize::A5));
    printer.setPageOrientation(QPageLayout::Landscape);
    printer.setPageMargins(QMarginsF(20, 15, 10, 25), QPageLayout::Millimeter);
    printer.setCopyCount(3);
    printer.setColorMode(QPrinter::GrayScale);
    printer.setDuplex(QPrinter::DuplexLongSide);
    printer.setPageOrder(QPrinter::LastPageFirst);
    printer.setPrintRange(QPrinter::PageRange);
    printer.setFromTo(2, 3);
    QCOMPARE(printer.pageLayout().orientation(), QPageLayout::Landscape);
    QCOMPARE(printer.pageLayout().pageSize().id(), QPageSize::A5);
    // Whatever of these the printer kept (a file printer keeps no duplex) must stay.
    const int resolution = printer.resolution();
    const QString name = printer.printerName();
    const QPrinter::OutputFormat format = printer.outputFormat();
    const QString file = printer.outputFileName();
    const int copies = printer.copyCount();
    const QPrinter::ColorMode colorMode = printer.colorMode();
    const QPrinter::DuplexMode duplex = printer.duplex();
    const QPrinter::PageOrder pageOrder = printer.pageOrder();
    const bool fullPage = printer.fullPage();
    const QPrinter::PrintRange range = printer.printRange();
    const QPair<int, int> pages(printer.fromPage(), printer.toPage());

    // After this call only orientation (now portrait) and margins (now 5 mm) may differ from the
    // snapshot.
    setUpReportPrinter(&printer);

    QCOMPARE(printer.pageLayout().orientation(), QPageLayout::Portrait);
    QCOMPARE(printer.pageLayout().margins(QPageLayout::Millimeter), QMarginsF(5, 5, 5, 5));

    QCOMPARE(printer.pageLayout().pageSize().id(), QPageSize::A5);
    QCOMPARE(printer.resolution(), resolution);
    QCOMPARE(printer.printerName(), name);
    QCOMPARE(printer.outputFormat(), format);
    QCOMPARE(printer.outputFileName(), file);
    QCOMPARE(printer.copyCount(), copies);
    QCOMPARE(printer.colorMode(), colorMode);
    QCOMPARE(printer.duplex(), duplex);
    QCOMPARE(printer.pageOrder(), pageOrder);
    QCOMPARE(printer.fullPage(), fullPage);
    QCOMPARE(printer.printRange(), range);
    QCOMPARE(qMakePair(printer.fromPage(), printer.toPage()), pages);
}

void tst_Printing::drawingSlotsPrintWithinMargins_data()
{
    QTest::addColumn<bool>("fromMainWindow");
    QTest::addColumn<QStringList>("expectedWords");

    QTest::newRow("report dialog draws its view") << false << allWords;
    // The main window's row expects a page with no words at all.
    QTest::newRow("main window draws the empty report page") << true << QStringList();
}

void tst_Printing::drawingSlotsPrintWithinMargins()
{
    QFETCH(bool, fromMainWindow);
    QFETCH(QStringList, expectedWords);

    const QString fileName = outputDir.filePath(QStringLiteral("drawn.pdf"));
    // Removing the old file keeps an earlier row's PDF from passing this row.
    QFile::remove(fileName);
    MainWindowImpl window;
    PrintDialog dialog(&window);
    fillView(&dialog, false);
    // The main window's page stays empty whatever its report text holds.
    window.reportText = QStringLiteral("<p>Not on the page</p>");

    {
        QPrinter printer(QPrinter::HighResolution);
        setUpReportPrinter(&printer);
        printToPdf(&printer, fileName);
        QObject *target = fromMainWindow ? static_cast<QObject *>(&window) : &dialog;
        // Calls the printPreview(QPrinter *) slot by name on whichever object the row chose;
        // invokeMethod is false if no such slot exists.
        QVERIFY(QMetaObject::invokeMethod(target, "printPreview", Q_ARG(QPrinter *, &printer)));
        // Drawing must leave the set-up layout in place.
        QCOMPARE(printer.pageLayout().orientation(), QPageLayout::Portrait);
        QCOMPARE(printer.pageLayout().margins(QPageLayout::Millimeter), QMarginsF(5, 5, 5, 5));
    }

    const Pdf pdf = readPdf(fileName);
    QCOMPARE(pdf.pages, 1);
    // The view's font gives the expected metrics; with no words, the metric loop does not run.
    verifyReportPages(pdf, expectedWords, dialog.MainText->font());
}

void tst_Printing::printOpensFreshReportDialogOnEmptyPage()
{
    // The defaults ("not seen", leftover true) make the checks fail for any dialog the handler
    // never saw.
    struct Seen
    {
        QString title;
        QWidget *parent = nullptr;
        QSize size;
        QString viewText = QStringLiteral("not seen");
        qreal viewPointSize = 0;
        bool leftoverFromBefore = true;
        int actions = 0;
        bool printFirst = false;
        bool previewSecond = false;
        bool actionsIconOnly = false;
        bool toolBarOnTop = false;
    };
    QList<Seen> seen;

    // The tool bar icons are compared as 16-pixel images of these resources.
    const QImage printIcon = QIcon(QStringLiteral(":/icons/fileprint.png")).pixmap(16).toImage();
    const QImage previewIcon = QIcon(QStringLiteral(":/icons/print-preview.png")).pixmap(16).toImage();

    MainWindowImpl window;
    ModalDriver modal;
    // After recording what it sees, the handler marks the dialog with a property and writes text
    // into its view. A second print that reused this dialog would then show seenBefore and
    // non-empty text.
    const auto look = [&](QWidget *widget) {
        auto *dialog = qobject_cast<PrintDialog *>(widget);
        Seen s;
        s.title = dialog->windowTitle();
        s.parent = dialog->parentWidget();
        s.size = dialog->size();
        s.viewText = dialog->MainText->toPlainText();
        s.viewPointSize = dialog->MainText->document()->firstBlock().charFormat().fontPointSize();
        s.leftoverFromBefore = dialog->property("seenBefore").toBool();
        dialog->setProperty("seenBefore", true);
        dialog->MainText->setPlainText(QStringLiteral("left over"));
        const QToolBar *toolBar = dialog->findChild<QToolBar *>();
        if (toolBar) {
            const QList<QAction *> actions = toolBar->actions();
            s.actions = actions.size();
            s.actionsIconOnly = toolBar->toolButtonStyle() == Qt::ToolButtonIconOnly;
            for (const QAction *action : actions)
                s.actionsIconOnly = s.actionsIconOnly && action->text().isEmpty() && !action->icon().isNull();
            s.printFirst = actions.value(0) && actions[0]->icon().pixmap(16).toImage() == printIcon;
            s.previewSecond = actions.value(1) && actions[1]->icon().pixmap(16).toImage() == previewIcon;
            // On top means: the layout's menu bar, at y = 0, full width, and ending above the
            // view.
            s.toolBarOnTop = dialog->layout()->menuBar() == toolBar && toolBar->y() == 0
                && toolBar->width() == dialog->width() && toolBar->geometry().bottom() < dialog->MainText->y();
        }
        seen.append(s);
        // Rejecting closes the report dialog so that the print call returns.
        dialog->reject();
    };
    // Two expectations, one for the action trigger and one for the slot invoked by name.
    modal.expect("PrintDialog", look);
    modal.expect("PrintDialog", look);

    bool returned = false;
    bool invoked = false;
    QCOMPARE(modal.run([&] {
        window.printAction->trigger();
        // Q_RETURN_ARG stores the print slot's bool result in returned.
        invoked = QMetaObject::invokeMethod(&window, "print", Q_RETURN_ARG(bool, returned));
    }),
        QStringList());
    QVERIFY(invoked);

    QVERIFY(returned);
    QCOMPARE(window.reportText, QString::fromLatin1(reportPageTemplate));
    QCOMPARE(window.reportText.size(), 211);
    QCOMPARE(seen.size(), 2);
    for (const Seen &s : std::as_const(seen)) {
        // Both dialogs, from the action and from the slot, must look the same.
        QCOMPARE(s.title, QStringLiteral("Печать результата"));
        QCOMPARE(s.parent, &window);
        QCOMPARE(s.size, QSize(687, 600));
        // The report page replaced the form's initial content: empty, in the page's 10 pt.
        QCOMPARE(s.viewText, QString());
        QCOMPARE(s.viewPointSize, 10.0);
        QVERIFY(!s.leftoverFromBefore);
        QCOMPARE(s.actions, 2);
        QVERIFY(s.printFirst);
        QVERIFY(s.previewSecond);
        QVERIFY(s.actionsIconOnly);
        QVERIFY(s.toolBarOnTop);
    }
}

void tst_Printing::viewIsReadOnlyAndKeepsItsMinimumSize()
{
    PrintDialog dialog;
    fillView(&dialog, false);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // The HTML snapshot must survive every key press and paste attempt below.
    const QString before = dialog.MainText->toHtml();

    QCOMPARE(dialog.MainText->font().family(), QStringLiteral("Times New Roman"));
    QCOMPARE(dialog.MainText->font().pointSize(), 12);
    QVERIFY(!dialog.MainText->document()->isUndoRedoEnabled());

    // A clipboard with text gives Ctrl+V something to paste if the view accepted it.
    QApplication::clipboard()->setText(QStringLiteral("pasted"));
    dialog.MainText->setFocus();
    QTest::keyClicks(dialog.MainText, QStringLiteral("typed"));
    QTest::keyClick(dialog.MainText, Qt::Key_Backspace);
    QTest::keyClick(dialog.MainText, Qt::Key_Delete);
    QTest::keyClick(dialog.MainText, Qt::Key_Return);
    QTest::keyClick(dialog.MainText, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(dialog.MainText->toHtml(), before);
    // Only the mouse selects: keys leave the selection empty, a drag over the first line selects it.
    QTest::keyClick(dialog.MainText, Qt::Key_End, Qt::ShiftModifier);
    QTest::keyClick(dialog.MainText, Qt::Key_Down, Qt::ShiftModifier);
    QVERIFY(!dialog.MainText->textCursor().hasSelection());
    const QTextBlock firstLine = dialog.MainText->document()->firstBlock();
    QTextCursor lineEnd(firstLine);
    lineEnd.movePosition(QTextCursor::EndOfBlock);
    // cursorRect is in viewport coordinates, so these points are used directly on the viewport.
    const QPoint from = dialog.MainText->cursorRect(QTextCursor(firstLine)).center();
    const QPoint to = dialog.MainText->cursorRect(lineEnd).center();
    QWidget *viewport = dialog.MainText->viewport();
    QTest::mousePress(viewport, Qt::LeftButton, {}, from);
    QTest::mouseMove(viewport, to);
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, to);
    QCOMPARE(dialog.MainText->textCursor().selectedText(), QStringLiteral("Alpha first"));
    QCOMPARE(dialog.MainText->toHtml(), before);

    // Shrinking far below the minimum makes the layout enforce it; QTRY_VERIFY waits for the
    // resize to take effect.
    dialog.resize(10, 10);
    QTRY_VERIFY(dialog.MainText->width() >= 500 && dialog.MainText->height() >= 70);
    QVERIFY(dialog.width() > 500);
    // The dialog must hold the view's minimum height plus the tool bar above it.
    QVERIFY(dialog.height() > 70 + dialog.findChild<QToolBar *>()->height());
}

void tst_Printing::metaObject()
{
    PrintDialog dialog;
    QCOMPARE(dialog.qt_metacast("PrintDialog"), static_cast<void *>(&dialog));
    // The Ui::PrintDialog base may sit at another address inside the object, so the expected
    // pointer is cast through it.
    QCOMPARE(dialog.qt_metacast("Ui::PrintDialog"), static_cast<void *>(static_cast<Ui::PrintDialog *>(&dialog)));
    QCOMPARE(dialog.qt_metacast("QDialog"), static_cast<void *>(&dialog));

    const QMetaObject *meta = dialog.metaObject();
    QCOMPARE(meta->superClass(), &QDialog::staticMetaObject);
    QStringList declared;
    // methodOffset skips inherited methods, so only the class's own methods are checked: each must
    // be a private slot.
    for (int i = meta->methodOffset(); i < meta->methodCount(); ++i) {
        const QMetaMethod method = meta->method(i);
        QCOMPARE(method.methodType(), QMetaMethod::Slot);
        QCOMPARE(method.access(), QMetaMethod::Private);
        declared << QString::fromLatin1(method.methodSignature());
    }
    QCOMPARE(declared, QStringList({"filePrint()", "filePrintPreview()", "printPreview(QPrinter*)"}));
}

void tst_Printing::filePrintPrintsTheView_data()
{
    QTest::addColumn<bool>("selectSecondLine");
    QTest::addColumn<QPrinter::PrintRange>("range");
    QTest::addColumn<QStringList>("expectedWords");

    QTest::newRow("no selection, all pages") << false << QPrinter::AllPages << allWords;
    QTest::newRow("no selection, pages 1 to 1") << false << QPrinter::PageRange << allWords;
    QTest::newRow("selection, all pages") << true << QPrinter::AllPages << allWords;
    // Only this row prints just the selected second paragraph.
    QTest::newRow("selection, selection range") << true << QPrinter::Selection << QStringList {"Bravo", "second"};
    QTest::newRow("selection, pages 1 to 1") << true << QPrinter::PageRange << allWords;
}

void tst_Printing::filePrintPrintsTheView()
{
    QFETCH(bool, selectSecondLine);
    QFETCH(QPrinter::PrintRange, range);
    QFETCH(QStringList, expectedWords);

    const QString fileName = outputDir.filePath(QStringLiteral("printed.pdf"));
    QFile::remove(fileName);
    PrintDialog dialog;
    fillView(&dialog, selectSecondLine);
    dialog.show();
    const QString textBefore = dialog.MainText->toHtml();
    const QString selectedBefore = dialog.MainText->textCursor().selectedText();

    QString title;
    // Set to the opposite of the expectation, so a handler that never ran fails the comparison.
    bool selectionOffered = !selectSecondLine;
    PrinterState state;
    QObject *parent = nullptr;
    // CurrentPage appears in no row, so an unset chosenRange fails.
    QPrinter::PrintRange chosenRange = QPrinter::CurrentPage;
    QPair<int, int> chosenPages;
    ModalDriver modal;
    modal.expect("QPrintDialog", [&](QWidget *widget) {
        auto *printDialog = qobject_cast<QPrintDialog *>(widget);
        title = printDialog->windowTitle();
        selectionOffered = printDialog->testOption(QAbstractPrintDialog::PrintSelection);
        state = PrinterState::of(printDialog->printer());
        parent = printDialog->parent();
        printThroughDialog(printDialog, range, fileName);
        chosenRange = printDialog->printer()->printRange();
        chosenPages = {printDialog->printer()->fromPage(), printDialog->printer()->toPage()};
    });
    // Action 0 of the report dialog's tool bar is print.
    QCOMPARE(modal.run([&] { toolBarAction(&dialog, 0)->trigger(); }), QStringList());

    QCOMPARE(title, QStringLiteral("Print Document"));
    QCOMPARE(selectionOffered, selectSecondLine);
    QCOMPARE(parent, &dialog);
    verifyFreshPrinter(state);
    // The range reached the printer as chosen: pages 1 to 1, or no pages for the other ranges.
    QCOMPARE(chosenRange, range);
    QCOMPARE(chosenPages, range == QPrinter::PageRange ? qMakePair(1, 1) : qMakePair(0, 0));
    // The print dialog is gone once the slot returns.
    QVERIFY(!dialog.findChild<QPrintDialog *>());
    // Printing leaves the view as it was.
    QCOMPARE(dialog.MainText->toHtml(), textBefore);
    QCOMPARE(dialog.MainText->textCursor().selectedText(), selectedBefore);

    verifyReportPages(readPdf(fileName), expectedWords, dialog.MainText->font());
}

void tst_Printing::nothingCarriesOver_data()
{
    QTest::addColumn<int>("firstAction");
    QTest::addColumn<int>("secondAction");

    // The values are both tool bar indices and indices into classes below.
    const int print = 0;
    const int preview = 1;
    QTest::newRow("cancelled print, then print") << print << print;
    QTest::newRow("cancelled print, then preview") << print << preview;
    QTest::newRow("landscape preview, then print") << preview << print;
    QTest::newRow("landscape preview, then preview") << preview << preview;
}

// Whatever is chosen in one print or preview dialog, the next one starts from the set-up again.
void tst_Printing::nothingCarriesOver()
{
    QFETCH(int, firstAction);
    QFETCH(int, secondAction);

    const QString fileName = outputDir.filePath(QStringLiteral("cancelled.pdf"));
    QFile::remove(fileName);
    PrintDialog dialog;
    fillView(&dialog, true);
    dialog.show();

    // Landscape, wider margins, a print range and an output file, then closed without printing.
    PrinterState changed;
    // A print dialog's printer is changed directly, while a preview turns landscape through its
    // own Landscape action. Both are then closed without printing.
    const auto changeAndClose = [&](QWidget *widget) {
        if (auto *printDialog = qobject_cast<QPrintDialog *>(widget)) {
            QPrinter *printer = printDialog->printer();
            printToPdf(printer, fileName);
            printer->setPageOrientation(QPageLayout::Landscape);
            printer->setPageMargins(QMarginsF(20, 20, 20, 20), QPageLayout::Millimeter);
            printer->setPrintRange(QPrinter::Selection);
            changed = PrinterState::of(printer);
            printDialog->reject();
        } else {
            auto *preview = qobject_cast<QPrintPreviewDialog *>(widget);
            printToPdf(preview->printer(), fileName);
            actionWithText(preview, QStringLiteral("Landscape"))->trigger();
            preview->printer()->setPageMargins(QMarginsF(20, 20, 20, 20), QPageLayout::Millimeter);
            changed = PrinterState::of(preview->printer());
            preview->reject();
        }
    };
    PrinterState second;
    const auto lookAndClose = [&](QWidget *widget) {
        auto *printDialog = qobject_cast<QPrintDialog *>(widget);
        auto *preview = qobject_cast<QPrintPreviewDialog *>(widget);
        // Records the printer of whichever dialog opened second.
        second = PrinterState::of(printDialog ? printDialog->printer() : preview->printer());
        static_cast<QDialog *>(widget)->reject();
    };
    const char *const classes[] = {"QPrintDialog", "QPrintPreviewDialog"};

    ModalDriver modal;
    modal.expect(classes[firstAction], changeAndClose);
    modal.expect(classes[secondAction], lookAndClose);
    // Both actions fire inside one run, in order, and the two expectations answer them in that
    // same order.
    QCOMPARE(modal.run([&] {
        toolBarAction(&dialog, firstAction)->trigger();
        toolBarAction(&dialog, secondAction)->trigger();
    }),
        QStringList());

    QCOMPARE(changed.orientation, QPageLayout::Landscape);
    QCOMPARE(changed.margins, QMarginsF(20, 20, 20, 20));
    // A cancelled print dialog or a closed preview prints nothing to the file it was given.
    QCOMPARE(changed.outputFile, fileName);
    // The file was never created, though the changed printer pointed at it.
    QVERIFY(!QFile::exists(fileName));
    verifyFreshPrinter(second);
}

void tst_Printing::reportPreviewShowsWholeViewAndPrintsFromItself()
{
    const QString fileName = outputDir.filePath(QStringLiteral("preview.pdf"));
    QFile::remove(fileName);
    PrintDialog dialog;
    fillView(&dialog, true);
    dialog.show();

    SeenPreview seen;
    ModalDriver modal;
    expectPreviewPrintedTo(&modal, fileName, &seen);
    // Action 1 of the tool bar is the preview.
    QCOMPARE(modal.run([&] { toolBarAction(&dialog, 1)->trigger(); }), QStringList());

    QCOMPARE(seen.title, QStringLiteral("Предварительный просмотр"));
    QVERIFY(seen.isModal);
    QCOMPARE(seen.parent, &dialog);
    verifyFreshPrinter(seen.state);
    QCOMPARE(seen.pages, 1);
    // The preview leaves the view's selection in place.
    QCOMPARE(dialog.MainText->textCursor().selectedText(), QStringLiteral("Bravo second"));
    // The whole view, although a line is selected.
    verifyReportPages(readPdf(fileName), allWords, dialog.MainText->font());
}

void tst_Printing::mainWindowPreviewShowsEmptyReportPage()
{
    const QString fileName = outputDir.filePath(QStringLiteral("mainpreview.pdf"));
    QFile::remove(fileName);
    MainWindowImpl window;
    window.reportText = QStringLiteral("<p>Not on the page</p>");
    window.show();

    SeenPreview seen;
    ModalDriver modal;
    expectPreviewPrintedTo(&modal, fileName, &seen);
    bool invoked = false;
    QCOMPARE(modal.run([&] { invoked = QMetaObject::invokeMethod(&window, "filePrintPreview"); }), QStringList());
    QVERIFY(invoked);

    QPrinter printer;
    // The title must equal that of a preview dialog built with default settings.
    QCOMPARE(seen.title, QPrintPreviewDialog(&printer).windowTitle());
    QVERIFY(seen.isModal);
    QCOMPARE(seen.parent, &window);
    verifyFreshPrinter(seen.state);
    QCOMPARE(seen.pages, 1);
    const Pdf pdf = readPdf(fileName);
    QCOMPARE(pdf.pages, 1);
    // The report page prints no words, even though reportText holds a paragraph.
    verifyReportPages(pdf, {});
}

// Creates the application object and runs every private slot of tst_Printing as a test.
QTEST_MAIN(tst_Printing)
#include "tst_printing.moc"
