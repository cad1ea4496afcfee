#include "setdialog.h"

#include "settingsfile.h"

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
        // A file that cannot be opened leaves the fields empty, unreported.
        OrganizationDetails details;
        if (file.read(&details)) {
            organizationNameLineEdit->setText(details.name);
            organizationAdressLineEdit->setText(details.address);
            organizationContactsLineEdit->setText(details.contacts);
        }
        return;
    }

    // A missing file is created holding three empty fields, as the form left the line
    // edits, also when the dialog is then cancelled. Without the folder "src" nothing is
    // made, unreported.
    file.write(OrganizationDetails());
}
