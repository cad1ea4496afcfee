#include "setdialog.h"

SetDialog::SetDialog(QWidget *parent)
    : QDialog(parent)
{
    setupUi(this);
    loadSettings();
}

void SetDialog::loadSettings()
{
}
