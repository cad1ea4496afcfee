/*
 * Shows the report in an editor under a tool bar with two actions, one printing through a print
 * dialog and one opening a print preview. Both set a high-resolution printer up with
 * setUpReportPrinter and draw the editor with printReportView, which prints only the selection
 * when the print range is Selection.
 */
#include "printdialog.h"

#include "reportprinter.h"

#include <QAction>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QToolBar>

PrintDialog::PrintDialog(QWidget *parent)
    : QDialog(parent)
{
    setupUi(this);

    toolBar = new QToolBar;

    filePrintAction = new QAction(this);
    QIcon printIcon;
    printIcon.addFile(QStringLiteral(":/icons/fileprint.png"), QSize(), QIcon::Normal, QIcon::Off);
    filePrintAction->setIcon(printIcon);
    connect(filePrintAction, SIGNAL(triggered()), this, SLOT(filePrint()));

    filePrintPreviewAction = new QAction(this);
    QIcon previewIcon;
    previewIcon.addFile(QStringLiteral(":/icons/print-preview.png"), QSize(), QIcon::Normal, QIcon::Off);
    filePrintPreviewAction->setIcon(previewIcon);
    connect(filePrintPreviewAction, SIGNAL(triggered()), this, SLOT(filePrintPreview()));

    toolBar->addAction(filePrintAction);
    toolBar->addAction(filePrintPreviewAction);
    // The layout takes the tool bar over and puts it above the view, across the whole dialog.
    gridLayout->setMenuBar(toolBar);
}

void PrintDialog::filePrint()
{
    QPrinter printer(QPrinter::HighResolution);
    setUpReportPrinter(&printer);

    QPrintDialog *dialog = new QPrintDialog(&printer, this);
    // The selection option is only offered with text selected; choosing it sets the printer's
    // range to Selection, which printReportView checks.
    if (MainText->textCursor().hasSelection())
        dialog->setOption(QAbstractPrintDialog::PrintSelection);
    dialog->setWindowTitle(tr("Print Document"));
    if (dialog->exec() == QDialog::Accepted)
        printReportView(MainText, &printer);
    // Deleted here rather than left to its parent, so each print does not leave a dialog behind.
    delete dialog;
}

void PrintDialog::filePrintPreview()
{
    QPrinter printer(QPrinter::HighResolution);
    setUpReportPrinter(&printer);

    QPrintPreviewDialog preview(&printer, this, Qt::WindowFlags());
    preview.setWindowTitle(tr("Предварительный просмотр"));
    connect(&preview, SIGNAL(paintRequested(QPrinter *)), this, SLOT(printPreview(QPrinter *)));
    preview.exec();
}

void PrintDialog::printPreview(QPrinter *printer)
{
    printReportView(MainText, printer);
}
