/*
 * Dialog for the organisation details, filled from the settings file as it is built.
 */
#pragma once

#include "ui_setdialog.h"

#include <QDialog>

class SetDialog : public QDialog, public Ui::SetDialog
{
    Q_OBJECT

public:
    explicit SetDialog(QWidget *parent = nullptr);

    void loadSettings();
};
