/*
 * Sets the codec for locale text to Windows-1251, shows the main window and quits when the last
 * window closes.
 */
#include "mainwindowimpl.h"

#include <QApplication>
#include <QTextCodec>

int main(int argc, char **argv)
{
    QTextCodec::setCodecForLocale(QTextCodec::codecForName("Windows-1251"));

    QApplication app(argc, argv);
    MainWindowImpl window;
    window.show();
    QObject::connect(&app, SIGNAL(lastWindowClosed()), &app, SLOT(quit()));
    return app.exec();
}
