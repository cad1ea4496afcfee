#include "printdialog.h"

#include <QAction>
#include <QToolBar>

PrintDialog::PrintDialog(QWidget *parent)
    : QDialog(parent)
{
    setupUi(this);
    toolBar = nullptr;
    filePrintAction = nullptr;
    filePrintPreviewAction = nullptr;
}

void PrintDialog::filePrint()
{
}

void PrintDialog::filePrintPreview()
{
}

void PrintDialog::printPreview(QPrinter *printer)
{
    Q_UNUSED(printer);
}
