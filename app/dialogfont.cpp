#include "dialogfont.h"

#include <QFont>
#include <QString>

void substituteDialogFont()
{
    // On Windows the name stands for Tahoma. Elsewhere Qt's own choice is usually DejaVu Sans, about an
    // eighth wider, which pushes the checklist past the window's width; Liberation Sans comes within a
    // few per cent of Tahoma. A substitute is only looked at when the family itself is missing.
#ifndef Q_OS_WIN
    // Windows maps the name itself, and Qt may not list it there, so ours could override the system's choice.
    QFont::insertSubstitution(QStringLiteral("MS Shell Dlg 2"), QStringLiteral("Liberation Sans"));
#endif
}
