/*
 * Inherits the generated form, so its widgets are members, and keeps the last score, the report
 * text and the organisation details between slot calls.
 */
#pragma once

#include "ui_mainwindowimpl.h"

#include <QMainWindow>

class QPrinter;

class MainWindowImpl : public QMainWindow, public Ui::MainWindowImpl
{
    Q_OBJECT

public:
    explicit MainWindowImpl(QWidget *parent = nullptr, Qt::WindowFlags flags = {});

private slots:
    void result();
    void Reset();
    void filePrintPreview();
    void printPreview(QPrinter *printer);
    bool print();
    void setFunction();

private:
    friend class tst_MainWindow;
    friend class tst_Settings;
    friend class tst_Printing;

    QString reportText;
    QString organizationName;
    QString organizationAddress;
    QString organizationContacts;
    int score = 0;
};
