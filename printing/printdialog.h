/*
 * Print dialog built on the generated form; the constructor creates the tool bar and both actions,
 * which are owned through Qt parents.
 */
#pragma once

#include "ui_printdialog.h"

#include <QDialog>

class QAction;
class QPrinter;
class QToolBar;

class PrintDialog : public QDialog, public Ui::PrintDialog
{
    Q_OBJECT

public:
    explicit PrintDialog(QWidget *parent = nullptr);

private slots:
    void filePrint();
    void filePrintPreview();
    void printPreview(QPrinter *printer);

private:
    QToolBar *toolBar;
    QAction *filePrintAction;
    QAction *filePrintPreviewAction;
};
