#include "setdialog.h"

#include "settingsfile.h"

#include <QDir>
#include <QMessageBox>

SetDialog::SetDialog(QWidget *parent)
    : QDialog(parent)
{
    setupUi(this);
    loadSettings();
}

void SetDialog::loadSettings()
{
    SettingsFile file;
    if (file.exists()) {
        OrganizationDetails details;
        if (file.read(&details)) {
            organizationNameLineEdit->setText(details.name);
            organizationAdressLineEdit->setText(details.address);
            organizationContactsLineEdit->setText(details.contacts);
        } else {
            // The fields stay empty, and Ok would replace details the user never saw: say so
            // before the dialog opens.
            QMessageBox::warning(parentWidget(), windowTitle(),
                QStringLiteral("Не удалось прочитать сведения об организации из файла «%1».\n\n%2")
                    .arg(QDir::toNativeSeparators(file.fileName()), file.errorString()));
        }
        return;
    }

    // A missing file is created holding three empty fields, as the form left the line
    // edits, also when the dialog is then cancelled. Without the folder "src" nothing is
    // made, unreported.
    file.write(OrganizationDetails());
}
