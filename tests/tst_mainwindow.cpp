#include "mainwindowimpl.h"

#include <QtTest>

class tst_MainWindow : public QObject
{
    Q_OBJECT

private slots:
    void startsEmpty();
};

void tst_MainWindow::startsEmpty()
{
    MainWindowImpl window;
    QVERIFY(window.StepenTyazhesti->text().isEmpty());
}

QTEST_MAIN(tst_MainWindow)
#include "tst_mainwindow.moc"
