/*
 * Runs a points checklist: result() adds up the points of the checked options and shows one of
 * four verdicts, and Reset() clears every option. The constructor wires actions and buttons to
 * these slots and fills in the date and a number prefix. print() opens PrintDialog on the empty
 * report page, and its tool bar prints it. setFunction() takes the organisation details from
 * SetDialog and saves them with SettingsFile.
 */
#include "mainwindowimpl.h"

#include "dialogfont.h"
#include "printdialog.h"
#include "reportpage.h"
#include "reportprinter.h"
#include "setdialog.h"
#include "settingsfile.h"

#include <QDateTime>
#include <QDir>
#include <QMessageBox>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QTextDocument>

// Here rather than in main, so that every program that builds the window, its tests too, draws it alike;
// the linker keeps this file's object wherever the window is used.
Q_COREAPP_STARTUP_FUNCTION(substituteDialogFont)

MainWindowImpl::MainWindowImpl(QWidget *parent, Qt::WindowFlags flags)
    : QMainWindow(parent, flags)
{
    setupUi(this);

    connect(printAction, SIGNAL(triggered()), this, SLOT(print()));
    connect(settingAction, SIGNAL(triggered()), this, SLOT(setFunction()));
    connect(resultButton, SIGNAL(clicked()), this, SLOT(result()));
    connect(resetButton, SIGNAL(clicked()), this, SLOT(Reset()));

    currentDate->setDate(QDateTime::currentDateTime().date());
    // The number field starts with the last two digits of the current year, as formatted by "yy",
    // followed by a hyphen.
    Number->setText(QDateTime::currentDateTime().date().toString(QStringLiteral("yy")) + QLatin1Char('-'));
}

void MainWindowImpl::result()
{
    struct Finding
    {
        QAbstractButton *button;
        int points;
    };
    // Options worth nothing are left out.
    const Finding findings[] = {
        {checkBox_1, 1},
        {checkBox_2, 3},
        {checkBox_3, 6},
        {radioButton_5, 1},
        {radioButton_6, 2},
        {radioButton_8, 1},
        {radioButton_9, 2},
        {radioButton_11, 2},
        {radioButton_13, 4},
    };

    // score is a member, so it is zeroed before each sum; e.g. checkBox_2 (3) plus radioButton_6
    // (2) gives 5, and adding checkBox_1 makes 6.
    score = 0;
    for (const Finding &finding : findings) {
        if (finding.button->isChecked())
            score += finding.points;
    }

    QString verdict;
    // Points are never negative, so 0 falls to the last text, while 1–2, 3–5 and above 5 pick the
    // first three; the 5 above lands in the second band and 6 in the third.
    if (score >= 1 && score <= 2)
        verdict = QStringLiteral("Лёгкая степень тяжести иммунных нарушений");
    else if (score >= 3 && score <= 5)
        verdict = QStringLiteral("Среднетяжелая степень тяжести иммунных нарушений");
    else if (score > 5)
        verdict = QStringLiteral("Тяжелая степень тяжести иммунных нарушений");
    else
        verdict = QStringLiteral("Нарушения функций иммунной системы отсутствуют");
    StepenTyazhesti->setText(verdict);
}

void MainWindowImpl::Reset()
{
    const QList<QCheckBox *> boxes = {checkBox_1, checkBox_2, checkBox_3};
    for (QCheckBox *box : boxes)
        box->setChecked(false);
    // Unticking from code emits no clicked(), so the boxes do not re-enable each other.
    for (QCheckBox *box : boxes)
        box->setEnabled(true);

    // Buttons worth no points are listed too, so a chosen zero-point option is cleared as well.
    const QList<QPair<QButtonGroup *, QList<QRadioButton *>>> groups = {
        {buttonGroup_2, {radioButton_4, radioButton_5, radioButton_6}},
        {buttonGroup_3, {radioButton_7, radioButton_8, radioButton_9}},
        {buttonGroup_4, {radioButton_10, radioButton_11}},
        {buttonGroup_5, {radioButton_12, radioButton_13}},
    };
    for (const auto &[group, buttons] : groups) {
        // An exclusive group keeps its checked button checked; lift exclusivity to clear it.
        group->setExclusive(false);
        for (QRadioButton *button : buttons)
            button->setChecked(false);
        // Exclusivity returns once the group is empty, so later clicks again keep one choice per
        // group.
        group->setExclusive(true);
    }
}

void MainWindowImpl::filePrintPreview()
{
    QPrinter printer(QPrinter::HighResolution);
    setUpReportPrinter(&printer);

    // The preview asks for pages through paintRequested, answered by printPreview on this same
    // printer, which lives until the modal exec() returns.
    QPrintPreviewDialog preview(&printer, this, Qt::WindowFlags());
    connect(&preview, SIGNAL(paintRequested(QPrinter *)), this, SLOT(printPreview(QPrinter *)));
    preview.exec();
}

void MainWindowImpl::printPreview(QPrinter *printer)
{
    QTextDocument document;
    // The template is plain ASCII, so Latin-1 decoding reproduces it; each request starts again
    // from the empty page.
    document.setHtml(QString::fromLatin1(reportPageTemplate));
    printReportDocument(&document, printer);
}

bool MainWindowImpl::print()
{
    PrintDialog dialog(this);
    reportText.clear();
    reportText.append(QString::fromLatin1(reportPageTemplate));
    dialog.MainText->setText(reportText);
    dialog.exec();
    return true;
}

void MainWindowImpl::setFunction()
{
    SetDialog dialog(this);
    if (dialog.exec() == QDialog::Rejected)
        return;

    organizationName = dialog.organizationNameLineEdit->text();
    organizationAddress = dialog.organizationAdressLineEdit->text();
    organizationContacts = dialog.organizationContactsLineEdit->text();

    SettingsFile file;
    // On failure the members already hold the new details while the file keeps the old ones; the
    // warning gives its native path and the reason.
    if (!file.write({organizationName, organizationAddress, organizationContacts})) {
        QMessageBox::warning(this, QStringLiteral("Информация об организации"),
            QStringLiteral("Не удалось сохранить сведения об организации в файл «%1».\n\n%2")
                .arg(QDir::toNativeSeparators(file.fileName()), file.errorString()));
    }
}
