#include "reportprinter.h"

#include <QAbstractTextDocumentLayout>
#include <QPrinter>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextEdit>

#include <memory>

void setUpReportPrinter(QPrinter *printer)
{
    printer->setPageOrientation(QPageLayout::Portrait);
    printer->setPageMargins(QMarginsF(5, 5, 5, 5), QPageLayout::Millimeter);
}

void printReportDocument(const QTextDocument *document, QPrinter *printer)
{
    // QTextDocument::print() lays a document without a page size out again with a 2 cm
    // frame margin inside the printer's margins and numbers the pages. A copy paged to the
    // printer's page rectangle, laid out on the printer itself, starts at the printer's margins.
    const std::unique_ptr<QTextDocument> copy(document->clone());
    copy->documentLayout()->setPaintDevice(printer);
    copy->setPageSize(printer->pageRect(QPrinter::DevicePixel).size());
    copy->print(printer);
}

void printReportView(const QTextEdit *view, QPrinter *printer)
{
    if (printer->printRange() != QPrinter::Selection) {
        printReportDocument(view->document(), printer);
        return;
    }

    const QTextCursor cursor = view->textCursor();
    if (!cursor.hasSelection())
        return;
    const QTextDocument *source = view->document();
    QTextDocument selection;
    selection.setDefaultFont(source->defaultFont());
    selection.setDefaultStyleSheet(source->defaultStyleSheet());
    selection.setDocumentMargin(source->documentMargin());
    QTextCursor(&selection).insertFragment(cursor.selection());
    printReportDocument(&selection, printer);
}
