/*
 * Tests MainWindowImpl, the assessment window, by driving its widgets and reading the public
 * members its form provides: header fields, size, focus order, menus, meta-object, the thirteen
 * checklist buttons, scoring and reset. Before every test, init builds and shows a new window and
 * cleanup destroys it, so no test sees ticks, scores or focus left by another. The helpers look up
 * a checklist button by object name, scroll it into view and click it. The data-driven tests pass
 * lists of such names as ButtonNames columns, together with the score and verdict that the result
 * button must produce. TimeZoneOverride lets the header test run where the local date and the UTC
 * date differ.
 */
#include "mainwindowimpl.h"

#include <QScrollBar>
#include <QtTest>

#include <memory>
#include <time.h>

using ButtonNames = QStringList;

// The four verdicts, from no impairment to severe.
namespace verdicts {
// Expected for a score of 0, whether nothing is ticked or only zero-point answers are.
const QString none = QStringLiteral("Нарушения функций иммунной системы отсутствуют");
// Expected for scores 1 and 2 in the data below; for example, checkBox_1 (1) with radioButton_5
// (1) gives 2.
const QString mild = QStringLiteral("Лёгкая степень тяжести иммунных нарушений");
// Expected for scores 3 to 5; for example, checkBox_1 (1) with radioButton_13 (4) gives 5.
const QString moderate = QStringLiteral("Среднетяжелая степень тяжести иммунных нарушений");
// Expected from a score of 6 upward, up to 16, the sum of the highest answer in every group: 6 + 2
// + 2 + 2 + 4.
const QString severe = QStringLiteral("Тяжелая степень тяжести иммунных нарушений");
} // namespace verdicts

// Puts the process into the time zone given as a POSIX TZ string while it lives.
class TimeZoneOverride
{
public:
    // Saves the previous TZ and notes separately whether it existed, since an unset TZ and an
    // empty TZ are not the same to the C library.
    explicit TimeZoneOverride(const QByteArray &zone)
        : m_wasSet(qEnvironmentVariableIsSet("TZ")),
          m_saved(qgetenv("TZ"))
    {
        qputenv("TZ", zone);
        // tzset() makes the C runtime reread TZ; without it, local-time conversions could keep
        // using the old zone.
        tzset();
    }

    // Puts TZ back exactly: restored when it had been set, removed when it had not, then tzset()
    // again so later tests run in the original zone.
    ~TimeZoneOverride()
    {
        if (m_wasSet)
            qputenv("TZ", m_saved);
        else
            qunsetenv("TZ");
        tzset();
    }

private:
    const bool m_wasSet;
    const QByteArray m_saved;
};

// Run by QTEST_MAIN: its private slots are the test functions, each *_data slot supplies rows for
// the slot of the same name, and init and cleanup wrap every one of them.
class tst_MainWindow : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void headerAtStart();
    void windowSize();
    void tabOrder();
    void menus();
    void exitClosesWindow();
    void presetObjectNameKept();
    void metaObject();

    void checklistAtStart();
    void checklistAsDrawn();
    void optionRows_data();
    void optionRows();
    void looks();
    void checklistFitsWindow();

    void scoring_data();
    void scoring();
    void resultTwiceGivesSameVerdict();

    void groupOneAllowsOneTick_data();
    void groupOneAllowsOneTick();
    void groupOneUntickFromCodeKeepsOthersDisabled();
    void groupOneAutoRepeat();
    void radioGroupsAreIndependent();

    void resetClearsChecklistOnly();
    void resetRestoresExclusiveGroups();

private:
    QAbstractButton *button(const QString &name) const;
    void click(const QString &name) const;
    void clickAll(const QStringList &names) const;
    QList<QAbstractButton *> checklistButtons() const;

    // The window under test, replaced by init and destroyed by cleanup around every test function
    // and every data row.
    std::unique_ptr<MainWindowImpl> window;
};

void tst_MainWindow::init()
{
    // A fresh window per test, so checked buttons, disabled check boxes and the score never carry
    // over.
    window = std::make_unique<MainWindowImpl>();
    window->show();
    // Waits until the window is exposed, since mouse events, key events and layout geometry only
    // mean something once it is on screen.
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
}

void tst_MainWindow::cleanup()
{
    // Destroying the window here, rather than in the next init, closes it before the next test
    // shows its own.
    window.reset();
}

QAbstractButton *tst_MainWindow::button(const QString &name) const
{
    // Searches recursively from the window, so the name must be unique among all of the window's
    // descendants.
    auto *found = window->findChild<QAbstractButton *>(name);
    // A wrong name stops a debug build here with the name in the message; when assertions are
    // compiled out, null is returned instead.
    Q_ASSERT_X(found, "button", qPrintable(name));
    return found;
}

void tst_MainWindow::click(const QString &name) const
{
    QAbstractButton *target = button(name);
    // Scrolls the checklist so the button lies within the viewport before the click, as a user
    // would have to.
    window->scrollArea->ensureWidgetVisible(target);
    QTest::mouseClick(target, Qt::LeftButton);
}

void tst_MainWindow::clickAll(const QStringList &names) const
{
    for (const QString &name : names)
        click(name);
}

QList<QAbstractButton *> tst_MainWindow::checklistButtons() const
{
    // Every button under the checklist contents at any depth: the three check boxes and ten radio
    // buttons.
    return window->scrollAreaWidgetContents->findChildren<QAbstractButton *>();
}

void tst_MainWindow::headerAtStart()
{
    {
        // A zone where today is not the UTC date: UTC-12 is a day behind until 12:00 UTC, UTC+14 a day ahead
        // from 10:00 UTC; choosing at 11:00 leaves an hour's margin either way.
        const bool west = QDateTime::currentDateTimeUtc().time().hour() < 11;
        // In a POSIX TZ string the offset is what is added to local time to reach UTC, so
        // "<-12>12" is 12 hours behind UTC and "<+14>-14" is 14 hours ahead; the bracketed part is
        // only the zone's name.
        const TimeZoneOverride zone(west ? "<-12>12" : "<+14>-14");
        // Proves the override took effect before anything depends on it.
        QCOMPARE(QDateTime::currentDateTime().offsetFromUtc(), (west ? -12 : 14) * 3600);
        // The header must come from the local date, and this check guarantees that date differs
        // from the UTC date.
        QVERIFY(QDate::currentDate() != QDateTime::currentDateTimeUtc().date());

        // Midnight may pass while the window is built.
        const QDate before = QDate::currentDate();
        // Built after the override, whereas the fixture window was built in the original zone, so
        // only this one is checked for the date.
        const MainWindowImpl local;
        const QDate after = QDate::currentDate();

        const QDate shown = local.currentDate->date();
        // Either date read around construction is accepted, so midnight passing in between cannot
        // fail the test.
        QVERIFY2(shown == before || shown == after, qPrintable(shown.toString(Qt::ISODate)));

        auto caseNumber = [](const QDate &date) {
            // The case number is the two-digit year followed by a dash: 2026 gives "26-", and the
            // padding makes 2005 give "05-".
            return QString::number(date.year() % 100).rightJustified(2, QLatin1Char('0')) + QLatin1Char('-');
        };
        const QString number = local.Number->text();
        QVERIFY2(number == caseNumber(before) || number == caseNumber(after), qPrintable(number));
        // Also pins the format: exactly two digits and a dash, with nothing after it.
        QVERIFY(QRegularExpression(QStringLiteral("^\\d\\d-$")).match(number).hasMatch());
    }

    QVERIFY(window->FIO->text().isEmpty());
    // The age starts at its minimum.
    QCOMPARE(window->ageSpinBox->value(), 7);
    QCOMPARE(window->ageSpinBox->minimum(), 7);
    QCOMPARE(window->ageSpinBox->maximum(), 99);
    QVERIFY(window->StepenTyazhesti->text().isEmpty());

    // The age takes whole numbers from 7 to 99 only.
    window->ageSpinBox->setValue(3);
    // Out-of-range values are clamped to the nearest bound rather than refused: 3 becomes 7 and
    // 150 becomes 99.
    QCOMPARE(window->ageSpinBox->value(), 7);
    window->ageSpinBox->setValue(150);
    QCOMPARE(window->ageSpinBox->value(), 99);

    // The line break in the caption and the spaces after the number sign are part of the expected
    // text.
    QCOMPARE(window->label_75->text(), QStringLiteral("Дата\nобследования:"));
    QCOMPARE(window->label_76->text(), QStringLiteral("№      "));
}

void tst_MainWindow::windowSize()
{
    // The size as first shown, before any resize.
    QCOMPARE(window->size(), QSize(650, 641));
    QCOMPARE(window->windowTitle(), QStringLiteral("MainWindowImpl"));

    window->resize(400, 641);
    // The width is fixed: asking for 400 leaves 650.
    QCOMPARE(window->width(), 650);

    window->resize(650, 900);
    // The height can be changed in both directions, above and below the initial 641.
    QCOMPARE(window->height(), 900);
    window->resize(650, 400);
    QCOMPARE(window->height(), 400);
}

void tst_MainWindow::tabOrder()
{
    window->activateWindow();
    // Tab only moves the focus in an active window, so the test waits for activation first.
    QVERIFY(QTest::qWaitForWindowActive(window.get()));

    // Starts the chain from Number, which comes before FIO in the expected order.
    window->Number->setFocus(Qt::TabFocusReason);
    QTRY_COMPARE(QApplication::focusWidget(), window->Number);

    const QList<QWidget *> expected = {window->FIO, window->ageSpinBox, window->currentDate, window->scrollArea};
    for (QWidget *next : expected) {
        QWidget *from = QApplication::focusWidget();
        // Each Tab goes to whatever holds the focus at that moment, as a real key press would.
        QTest::keyClick(from, Qt::Key_Tab);
        // Inside the date field Tab first steps through its sections.
        for (int section = 0; section < 3 && QApplication::focusWidget() == from && from == window->currentDate;
             ++section)
            QTest::keyClick(from, Qt::Key_Tab);
        // After the date field the next stop is the scroll area itself, not its first button.
        QCOMPARE(QApplication::focusWidget(), next);
    }

    // Inside the checklist the buttons follow the order in which the rows are built.
    const QStringList chain = {QStringLiteral("checkBox_1"), QStringLiteral("checkBox_2"), QStringLiteral("checkBox_3"),
        QStringLiteral("radioButton_4"), QStringLiteral("radioButton_5"), QStringLiteral("radioButton_6"),
        QStringLiteral("radioButton_9"), QStringLiteral("radioButton_8"), QStringLiteral("radioButton_7"),
        QStringLiteral("radioButton_11"), QStringLiteral("radioButton_10"), QStringLiteral("radioButton_13"),
        QStringLiteral("radioButton_12")};
    QStringList seen;
    // Walks the focus chain once, from just after the scroll area until it comes back to it, and
    // keeps only buttons inside the checklist; rows numbered downward, such as radioButton_9, 8,
    // 7, are expected in that order.
    for (QWidget *w = window->scrollArea->nextInFocusChain(); w != window->scrollArea; w = w->nextInFocusChain()) {
        if (qobject_cast<QAbstractButton *>(w) && window->scrollAreaWidgetContents->isAncestorOf(w))
            seen << w->objectName();
    }
    QCOMPARE(seen, chain);

    // A caption takes no focus when clicked.
    window->FIO->setFocus();
    QTest::mouseClick(window->label_75, Qt::LeftButton);
    QCOMPARE(QApplication::focusWidget(), window->FIO);
}

void tst_MainWindow::menus()
{
    // Qualified so the call goes to QMainWindow's own menuBar(); the bar it returns is then
    // identified by its object name.
    QMenuBar *menuBar = window->QMainWindow::menuBar();
    QCOMPARE(menuBar->objectName(), QStringLiteral("menuBar"));
    const QList<QAction *> bar = menuBar->actions();
    // Exactly two top-level menus, in this order.
    QCOMPARE(bar.size(), 2);
    QCOMPARE(bar.at(0)->menu(), window->menu);
    QCOMPARE(window->menu->title(), QStringLiteral("Меню"));
    QCOMPARE(bar.at(1)->menu(), window->menu_2);
    QCOMPARE(window->menu_2->title(), QStringLiteral("Настройки"));

    QStringList texts;
    for (QAction *action : window->menu->actions()) {
        texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
        QVERIFY(action->isEnabled());
        // Every entry of the first menu other than the separator carries an icon.
        QVERIFY(action->isSeparator() || !action->icon().isNull());
    }
    QCOMPARE(texts,
        QStringList({QStringLiteral("Сохранить"), QStringLiteral("Добавить к..."), QStringLiteral("Распечатать"),
            QStringLiteral("-"), QStringLiteral("Выход")}));

    QCOMPARE(window->menu_2->actions(), QList<QAction *>({window->settingAction}));
    QCOMPARE(window->settingAction->text(), QStringLiteral("Информация об организации"));
    // Unlike the entries of the first menu, the settings entry has no icon.
    QVERIFY(window->settingAction->icon().isNull());

    // The icons are the compiled-in images.
    QCOMPARE(window->printAction->icon().availableSizes(), QList<QSize>({QSize(32, 32)}));

    // "Save" and "Add to" are there but do nothing.
    click(QStringLiteral("checkBox_2"));
    window->FIO->setText(QStringLiteral("Иванов"));
    // A box is ticked and a field filled first, so that any reset or dialog caused by these
    // actions would show in the checks below.
    window->saveAction->trigger();
    window->saveAsAction->trigger();
    QVERIFY(window->isVisible());
    QVERIFY(button(QStringLiteral("checkBox_2"))->isChecked());
    QCOMPARE(window->FIO->text(), QStringLiteral("Иванов"));
    // Neither action may leave a modal window open.
    QVERIFY(!QApplication::activeModalWidget());
}

void tst_MainWindow::exitClosesWindow()
{
    // The fixture pointer still owns the window after it closes, and cleanup destroys it.
    window->actExit->trigger();
    QVERIFY(!window->isVisible());
}

void tst_MainWindow::presetObjectNameKept()
{
    // Runs the form setup on plain QMainWindows, without MainWindowImpl, to check the generated
    // setupUi alone.
    QMainWindow named;
    named.setObjectName(QStringLiteral("assessment"));
    Ui_MainWindowImpl form;
    form.setupUi(&named);
    // A name set before setupUi survives it.
    QCOMPARE(named.objectName(), QStringLiteral("assessment"));

    QMainWindow unnamed;
    Ui_MainWindowImpl unnamedForm;
    unnamedForm.setupUi(&unnamed);
    // An unnamed window receives the form's own name.
    QCOMPARE(unnamed.objectName(), QStringLiteral("MainWindowImpl"));
}

void tst_MainWindow::metaObject()
{
    MainWindowImpl *w = window.get();
    // The cast for the form class must return the address of that base subobject, which under
    // multiple inheritance need not equal the window's own address.
    QCOMPARE(w->qt_metacast("Ui::MainWindowImpl"), static_cast<void *>(static_cast<Ui::MainWindowImpl *>(w)));
    QCOMPARE(w->qt_metacast("MainWindowImpl"), static_cast<void *>(w));
    QCOMPARE(w->qt_metacast("QMainWindow"), static_cast<void *>(w));

    const QMetaObject *meta = w->metaObject();
    QCOMPARE(meta->className(), "MainWindowImpl");
    QCOMPARE(meta->superClass(), &QMainWindow::staticMetaObject);
    QStringList declared;
    // Only the methods MainWindowImpl adds itself, from methodOffset() on; everything inherited
    // from QMainWindow is skipped.
    for (int i = meta->methodOffset(); i < meta->methodCount(); ++i) {
        const QMetaMethod method = meta->method(i);
        // No signals and no public slots are added: every added method is a private slot.
        QCOMPARE(method.methodType(), QMetaMethod::Slot);
        QCOMPARE(method.access(), QMetaMethod::Private);
        declared << QString::fromLatin1(method.typeName()) + QLatin1Char(' ')
                + QString::fromLatin1(method.methodSignature());
    }
    // Compared as an ordered list, so the slots must keep this declaration order and these return
    // types.
    QCOMPARE(declared,
        QStringList({QStringLiteral("void result()"), QStringLiteral("void Reset()"),
            QStringLiteral("void filePrintPreview()"), QStringLiteral("void printPreview(QPrinter*)"),
            QStringLiteral("bool print()"), QStringLiteral("void setFunction()")}));
}

void tst_MainWindow::checklistAtStart()
{
    const QList<QAbstractButton *> buttons = checklistButtons();
    // Three check boxes and ten radio buttons spread over four groups.
    QCOMPARE(buttons.size(), 13);
    for (QAbstractButton *b : buttons) {
        QVERIFY2(!b->isChecked(), qPrintable(b->objectName()));
        QVERIFY2(b->isEnabled(), qPrintable(b->objectName()));
        // The buttons have no text; the findings are shown by separate labels beside them.
        QVERIFY(b->text().isEmpty());
    }
    for (QButtonGroup *group :
        {window->buttonGroup_2, window->buttonGroup_3, window->buttonGroup_4, window->buttonGroup_5}) {
        QVERIFY(group->exclusive());
        // The groups belong to the window itself, not to the checklist contents.
        QCOMPARE(group->parent(), window.get());
    }
}

// The checklist as the clinician reads it, top to bottom: each header, and each finding with
// the button drawn beside it.
void tst_MainWindow::checklistAsDrawn()
{
    struct Row
    {
        int top;
        QString line;
    };
    QList<Row> rows;
    const QList<QWidget *> widgets
        = window->scrollAreaWidgetContents->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    QGridLayout *grid = window->gridLayout_2;
    // One line per grid item: either a lone header label or a nested row holding a finding and its
    // button.
    for (int i = 0; i < grid->count(); ++i) {
        const QRect cell = grid->itemAt(i)->geometry();
        QStringList texts;
        QStringList buttons;
        for (QWidget *widget : widgets) {
            // A widget belongs to a cell when the centre of its geometry falls inside that cell;
            // hidden widgets are ignored.
            if (!widget->isVisible() || !cell.contains(widget->geometry().center()))
                continue;
            if (const auto *label = qobject_cast<QLabel *>(widget)) {
                // Labels with empty text are left out, so each cell should yield exactly one text.
                if (!label->text().isEmpty())
                    texts << label->text();
            } else if (qobject_cast<QAbstractButton *>(widget)) {
                buttons << widget->objectName();
            }
        }
        QCOMPARE(texts.size(), 1);
        QVERIFY(buttons.size() <= 1);
        // A finding reads "text | button name", and a header reads as its text alone.
        rows.append(Row {
            cell.top(), buttons.isEmpty() ? texts.first() : texts.first() + QStringLiteral(" | ") + buttons.first()});
    }
    // Sorting by each cell's top edge gives the order on screen, whatever order the items were
    // added to the grid in.
    std::sort(rows.begin(), rows.end(), [](const Row &a, const Row &b) { return a.top < b.top; });
    QStringList drawn;
    for (const Row &row : rows)
        drawn << row.line;

    const QStringList expected = {
        QStringLiteral("Симптомы"),
        QStringLiteral("Локализация патологического процесса"),
        QStringLiteral("Местная задействовано не более одного органа | checkBox_1"),
        QStringLiteral("Помимо местной локализации в патологический процесс \nвовлечены другие органы | checkBox_2"),
        QStringLiteral("Процесс генерализованный | checkBox_3"),
        QStringLiteral("Нарушение функции пораженного органа"),
        QStringLiteral("Нарушения функции нет | radioButton_4"),
        QStringLiteral("Нарушение функции не выражено | radioButton_5"),
        QStringLiteral("Нарушение функции выражено. | radioButton_6"),
        QStringLiteral("Периферические лимфатические органы "),
        QStringLiteral("Не задействованы | radioButton_7"),
        QStringLiteral("Увеличение региональных лимфатических узлов  | radioButton_8"),
        QStringLiteral("Увеличение региональных и периферических лимфатических узлов, "
                       "\nувеличение печени и/или селезенки | radioButton_9"),
        QStringLiteral("Воздействие на организм в целом"),
        QStringLiteral("Нет | radioButton_10"),
        QStringLiteral("Есть | radioButton_11"),
        QStringLiteral("Угроза для жизни"),
        QStringLiteral("Нет | radioButton_12"),
        QStringLiteral("Есть | radioButton_13"),
    };
    // The exact texts are checked, including trailing spaces and embedded line breaks.
    QCOMPARE(drawn, expected);
}

void tst_MainWindow::optionRows_data()
{
    using namespace verdicts;
    QTest::addColumn<QString>("buttonName");
    QTest::addColumn<QString>("groupName");
    QTest::addColumn<ButtonNames>("siblings");
    QTest::addColumn<int>("points");
    QTest::addColumn<QString>("verdict");

    // The symptom groups, each with its button group: none for the check boxes.
    const QList<std::pair<QString, ButtonNames>> symptomGroups = {
        {QString(), {"checkBox_1", "checkBox_2", "checkBox_3"}},
        {QStringLiteral("buttonGroup_2"), {"radioButton_4", "radioButton_5", "radioButton_6"}},
        {QStringLiteral("buttonGroup_3"), {"radioButton_7", "radioButton_8", "radioButton_9"}},
        {QStringLiteral("buttonGroup_4"), {"radioButton_10", "radioButton_11"}},
        {QStringLiteral("buttonGroup_5"), {"radioButton_12", "radioButton_13"}},
    };
    struct Row
    {
        const char *name;
        const char *button;
        int points;
        QString verdict;
    };
    const Row rows[] = {
        {"localization: one organ", "checkBox_1", 1, mild},
        {"localization: other organs too", "checkBox_2", 3, moderate},
        {"localization: generalized", "checkBox_3", 6, severe},
        {"organ function: not impaired", "radioButton_4", 0, none},
        {"organ function: impairment not pronounced", "radioButton_5", 1, mild},
        {"organ function: impairment pronounced", "radioButton_6", 2, mild},
        {"lymphoid organs: not involved", "radioButton_7", 0, none},
        {"lymphoid organs: regional nodes", "radioButton_8", 1, mild},
        {"lymphoid organs: peripheral nodes, liver, spleen", "radioButton_9", 2, mild},
        {"effect on the body: no", "radioButton_10", 0, none},
        {"effect on the body: yes", "radioButton_11", 2, mild},
        {"threat to life: no", "radioButton_12", 0, none},
        {"threat to life: yes", "radioButton_13", 4, moderate},
    };
    // Each button appears in exactly one symptom group, so each row yields one data row named
    // after it.
    for (const Row &row : rows) {
        const QString button = QString::fromLatin1(row.button);
        for (const auto &[group, members] : symptomGroups) {
            if (!members.contains(button))
                continue;
            ButtonNames siblings = members;
            // The siblings are the other answers of the same finding.
            siblings.removeOne(button);
            QTest::newRow(row.name) << button << group << siblings << row.points << row.verdict;
        }
    }
}

void tst_MainWindow::optionRows()
{
    QFETCH(QString, buttonName);
    QFETCH(QString, groupName);
    QFETCH(ButtonNames, siblings);
    QFETCH(int, points);
    QFETCH(QString, verdict);

    QAbstractButton *target = button(buttonName);

    // The answers of one finding share one button group; the check boxes have none.
    QButtonGroup *group = target->group();
    // Check boxes have no group, so a null QString is compared with the empty group name in the
    // data.
    QCOMPARE(group ? group->objectName() : QString(), groupName);
    for (const QString &sibling : siblings)
        QVERIFY2(button(sibling)->group() == group, qPrintable(sibling));

    // Ticking a check box disables the other two instead of unticking them.
    if (qobject_cast<QCheckBox *>(target)) {
        click(buttonName);
        QVERIFY(target->isChecked());
        for (const QString &sibling : siblings)
            QVERIFY2(!button(sibling)->isEnabled(), qPrintable(sibling));
    } else {
        // Whichever answer was on before, choosing this one turns it off.
        for (const QString &previous : siblings) {
            // For a radio button, each sibling is chosen first in turn and then replaced by the
            // target, so every pair within the group is exercised.
            click(previous);
            QVERIFY2(button(previous)->isChecked(), qPrintable(previous));
            click(buttonName);
            QVERIFY(target->isChecked());
            for (const QString &sibling : siblings)
                QVERIFY2(!button(sibling)->isChecked(), qPrintable(sibling));
        }
    }

    // Ticked alone, the finding adds its own points.
    for (QAbstractButton *b : checklistButtons())
        QVERIFY2(b->isChecked() == (b == target), qPrintable(b->objectName()));
    // The result is computed from the checklist as it stands when the button is clicked.
    QTest::mouseClick(window->resultButton, Qt::LeftButton);
    // score is a public member, read directly.
    QCOMPARE(window->score, points);
    QCOMPARE(window->StepenTyazhesti->text(), verdict);
}

void tst_MainWindow::looks()
{
    const QPalette palette = window->palette();
    // Palette colours in several colour groups, compared exactly.
    QCOMPARE(palette.color(QPalette::Active, QPalette::Window), QColor(220, 228, 254));
    QCOMPARE(palette.color(QPalette::Inactive, QPalette::Button), QColor(220, 228, 254));
    QCOMPARE(palette.color(QPalette::Disabled, QPalette::WindowText), QColor(110, 114, 127));
    QCOMPARE(palette.color(QPalette::Disabled, QPalette::Base), QColor(220, 228, 254));
    QCOMPARE(palette.color(QPalette::Active, QPalette::ToolTipBase), QColor(255, 255, 220));

    struct Look
    {
        QWidget *widget;
        bool bold;
        bool italic;
    };
    const Look looks[] = {
        {window->label_75, true, false}, // caption
        {window->currentDate, false, false}, // field
        {window->label_6, true, true}, // title row
        {window->label_71, true, true}, // group header
        {window->label_8, false, false}, // finding
        {window->label_9, false, false}, // indent
        {window->checkBox_1, false, false}, // option
        {window->StepenTyazhesti, true, false}, // verdict
        {window->resultButton, true, false},
    };
    for (const Look &look : looks) {
        const QFont font = look.widget->font();
        // The family may come back as the primary family or only within the families list, so
        // either is accepted.
        QVERIFY2(font.family() == QStringLiteral("MS Shell Dlg 2") || font.families().contains("MS Shell Dlg 2"),
            qPrintable(look.widget->objectName()));
        // Every listed widget shares one 12-point family; only weight and slant differ between
        // them.
        QCOMPARE(font.pointSize(), 12);
        QCOMPARE(font.bold(), look.bold);
        QCOMPARE(font.italic(), look.italic);
    }
}

void tst_MainWindow::checklistFitsWindow()
{
    // As first shown, without a resize: the checklist needs no horizontal scrolling, every text shows
    // whole and ends before its button, and no button is cut off or covered by a scroll bar.
    QCOMPARE(window->size(), QSize(650, 641));
    QVERIFY(!window->scrollArea->horizontalScrollBar()->isVisible());
    const QWidget *viewport = window->scrollArea->viewport();
    // Maps a widget's rectangle into viewport coordinates, however deeply it is nested inside the
    // scroll area.
    auto inViewport = [viewport](const QWidget *w) { return QRect(w->mapTo(viewport, QPoint(0, 0)), w->size()); };

    const int right = window->checkBox_1->geometry().right();
    // All buttons line up on checkBox_1's right edge, which lies 11 pixels inside the grid's right
    // edge.
    QCOMPARE(right, window->gridLayout_2->geometry().right() - 11);

    for (int i = 0; i < window->gridLayout_2->count(); ++i) {
        QLayoutItem *item = window->gridLayout_2->itemAt(i);
        const QLabel *text = qobject_cast<QLabel *>(item->widget());
        const QAbstractButton *button = nullptr;
        // A finding row is a layout whose second item is its text and whose third item is its
        // button; a header is the label itself.
        if (const QLayout *row = item->layout()) {
            text = qobject_cast<QLabel *>(row->itemAt(1)->widget());
            button = qobject_cast<QAbstractButton *>(row->itemAt(2)->widget());
            QVERIFY(button);
        }
        QVERIFY(text);
        const QByteArray name = text->objectName().toLatin1();

        // The width the whole text needs; for a text with a line break this is the width of its
        // widest line.
        const int needed = text->fontMetrics().boundingRect(QRect(), 0, text->text()).width();
        QVERIFY2(text->contentsRect().width() >= needed, name.constData());
        // Lying wholly inside the viewport means the text is neither scrolled away nor under the
        // vertical scroll bar.
        QVERIFY2(viewport->rect().contains(inViewport(text)), name.constData());
        if (button) {
            // Strictly left of the button, so text and button never overlap.
            QVERIFY2(text->geometry().right() < button->geometry().left(), name.constData());
            QCOMPARE(button->geometry().right(), right);
            QVERIFY2(viewport->rect().contains(inViewport(button)), qPrintable(button->objectName()));
        }
    }

    // The text labels take the spare width; the indent labels keep 50 pixels.
    QCOMPARE(window->label_9->width(), 50);
    QVERIFY(window->label_8->width() > window->label_9->width());

    // Rows follow one another without vertical gaps.
    QCOMPARE(window->label_6->geometry().top(), 11);
    // No spacing between rows: the second row starts on the pixel after the first one ends.
    QCOMPARE(window->label_2->geometry().top(), window->label_6->geometry().bottom() + 1);
}

void tst_MainWindow::scoring_data()
{
    using namespace verdicts;
    QTest::addColumn<ButtonNames>("ticked");
    QTest::addColumn<int>("expectedScore");
    QTest::addColumn<QString>("expectedVerdict");

    // The expected scores are sums of the per-answer points listed in optionRows_data.
    QTest::newRow("nothing ticked") << ButtonNames() << 0 << none;
    QTest::newRow("zero-point options only")
        << ButtonNames({"radioButton_4", "radioButton_7", "radioButton_10", "radioButton_12"}) << 0 << none;
    QTest::newRow("local site alone") << ButtonNames({"checkBox_1"}) << 1 << mild;
    QTest::newRow("local site, impairment not pronounced") << ButtonNames({"checkBox_1", "radioButton_5"}) << 2 << mild;
    QTest::newRow("other organs involved") << ButtonNames({"checkBox_2"}) << 3 << moderate;
    // radioButton_5 (1) + radioButton_9 (2) = 3, the lowest moderate score.
    QTest::newRow("impairment and enlarged nodes, liver")
        << ButtonNames({"radioButton_5", "radioButton_9"}) << 3 << moderate;
    QTest::newRow("enlarged regional nodes, effect on the body")
        << ButtonNames({"radioButton_8", "radioButton_11"}) << 3 << moderate;
    // 1 + 4 = 5, still moderate; one more point would make it severe.
    QTest::newRow("local site, threat to life") << ButtonNames({"checkBox_1", "radioButton_13"}) << 5 << moderate;
    QTest::newRow("generalized alone") << ButtonNames({"checkBox_3"}) << 6 << severe;
    // 2 + 4 = 6, severe without any check box.
    QTest::newRow("pronounced impairment, threat to life")
        << ButtonNames({"radioButton_6", "radioButton_13"}) << 6 << severe;
    QTest::newRow("highest in every group")
        << ButtonNames({"checkBox_3", "radioButton_6", "radioButton_9", "radioButton_11", "radioButton_13"}) << 16
        << severe;
    // Clicked in order, radioButton_4 replaces 6 and radioButton_12 replaces 13 in their groups,
    // leaving two zero-point answers and a score of 0.
    QTest::newRow("changed choice counts once")
        << ButtonNames({"radioButton_6", "radioButton_4", "radioButton_13", "radioButton_12"}) << 0 << none;
}

void tst_MainWindow::scoring()
{
    QFETCH(ButtonNames, ticked);
    QFETCH(int, expectedScore);
    QFETCH(QString, expectedVerdict);

    // Clicks in list order, so a later button in the same radio group replaces an earlier one.
    clickAll(ticked);
    QTest::mouseClick(window->resultButton, Qt::LeftButton);

    QCOMPARE(window->score, expectedScore);
    QCOMPARE(window->StepenTyazhesti->text(), expectedVerdict);
    // The verdict is centred and bold whatever its text.
    QCOMPARE(window->StepenTyazhesti->alignment(), Qt::AlignCenter);
    QVERIFY(window->StepenTyazhesti->font().bold());
}

void tst_MainWindow::resultTwiceGivesSameVerdict()
{
    clickAll({QStringLiteral("checkBox_2"), QStringLiteral("radioButton_5")});
    QTest::mouseClick(window->resultButton, Qt::LeftButton);
    const QString first = window->StepenTyazhesti->text();
    // checkBox_2 (3) + radioButton_5 (1) = 4.
    QCOMPARE(window->score, 4);

    QTest::mouseClick(window->resultButton, Qt::LeftButton);
    // A second click recomputes from the same ticks instead of adding to the previous score.
    QCOMPARE(window->score, 4);
    QCOMPARE(window->StepenTyazhesti->text(), first);
}

void tst_MainWindow::groupOneAllowsOneTick_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<bool>("byKeyboard");

    for (const char *box : {"checkBox_1", "checkBox_2", "checkBox_3"}) {
        // Each box is tried twice, once by mouse and once by Space, giving six rows.
        QTest::addRow("%s by mouse", box) << QString::fromLatin1(box) << false;
        QTest::addRow("%s by Space", box) << QString::fromLatin1(box) << true;
    }
}

void tst_MainWindow::groupOneAllowsOneTick()
{
    QFETCH(QString, box);
    QFETCH(bool, byKeyboard);

    const QList<QAbstractButton *> boxes = {button(QStringLiteral("checkBox_1")), button(QStringLiteral("checkBox_2")),
        button(QStringLiteral("checkBox_3"))};
    QAbstractButton *target = button(box);
    auto toggle = [&] {
        if (byKeyboard) {
            // Space acts on the focused widget, and focus only lands in an active window.
            window->activateWindow();
            target->setFocus();
            QTest::keyClick(target, Qt::Key_Space);
        } else {
            QTest::mouseClick(target, Qt::LeftButton);
        }
    };

    toggle();
    QVERIFY(target->isChecked());
    for (QAbstractButton *other : boxes) {
        if (other == target)
            continue;
        // Ticking one box disables the other two.
        QVERIFY(!other->isEnabled());
        // A disabled box cannot be ticked.
        QTest::mouseClick(other, Qt::LeftButton);
        QVERIFY(!other->isChecked());
    }

    toggle();
    // Unticking the same box enables all three again.
    QVERIFY(!target->isChecked());
    for (QAbstractButton *b : boxes)
        QVERIFY(b->isEnabled());

    // Clicking the finding's text ticks nothing.
    QTest::mouseClick(window->label_8, Qt::LeftButton);
    QTest::mouseClick(window->label_9, Qt::LeftButton);
    for (QAbstractButton *b : boxes)
        QVERIFY(!b->isChecked());
}

void tst_MainWindow::groupOneUntickFromCodeKeepsOthersDisabled()
{
    click(QStringLiteral("checkBox_2"));
    // The test expects that unticking from code, rather than by a click, leaves the other two
    // disabled.
    window->checkBox_2->setChecked(false);
    QVERIFY(!window->checkBox_1->isEnabled());
    QVERIFY(!window->checkBox_3->isEnabled());

    // Reset restores the group: every box enabled and unticked.
    QTest::mouseClick(window->resetButton, Qt::LeftButton);
    for (QCheckBox *box : {window->checkBox_1, window->checkBox_2, window->checkBox_3}) {
        QVERIFY(box->isEnabled());
        QVERIFY(!box->isChecked());
    }
}

void tst_MainWindow::groupOneAutoRepeat()
{
    // Only the first box repeats while held.
    QVERIFY(window->checkBox_1->autoRepeat());
    QVERIFY(!window->checkBox_2->autoRepeat());
    QVERIFY(!window->checkBox_3->autoRepeat());

    // Held down, the first box toggles at every repeat and keeps the group consistent.
    QSignalSpy toggles(window->checkBox_1, &QAbstractButton::toggled);
    const QPoint centre = window->checkBox_1->rect().center();
    QTest::mousePress(window->checkBox_1, Qt::LeftButton, {}, centre);
    // Holds for the repeat delay plus three intervals, so several repeats should fire.
    QTest::qWait(window->checkBox_1->autoRepeatDelay() + 3 * window->checkBox_1->autoRepeatInterval());
    QTest::mouseRelease(window->checkBox_1, Qt::LeftButton, {}, centre);
    // The state at release may be either, so the checks below compare against whatever it is.
    QVERIFY(toggles.count() >= 2);
    const bool ticked = window->checkBox_1->isChecked();
    QCOMPARE(window->checkBox_2->isEnabled(), !ticked);
    QCOMPARE(window->checkBox_3->isEnabled(), !ticked);

    // The others toggle once, on release.
    QTest::mouseClick(window->resetButton, Qt::LeftButton);
    QSignalSpy once(window->checkBox_2, &QAbstractButton::toggled);
    QTest::mousePress(window->checkBox_2, Qt::LeftButton, {}, centre);
    QTest::qWait(window->checkBox_2->autoRepeatDelay() + 3 * window->checkBox_2->autoRepeatInterval());
    // Nothing happens while the button is held.
    QCOMPARE(once.count(), 0);
    QTest::mouseRelease(window->checkBox_2, Qt::LeftButton, {}, centre);
    QCOMPARE(once.count(), 1);
    // After its single toggle checkBox_2 is ticked, so checkBox_1 is disabled.
    QVERIFY(!window->checkBox_1->isEnabled());
}

void tst_MainWindow::radioGroupsAreIndependent()
{
    const QStringList chosen = {QStringLiteral("radioButton_5"), QStringLiteral("radioButton_8"),
        QStringLiteral("radioButton_11"), QStringLiteral("radioButton_13")};
    clickAll(chosen);
    for (const QString &name : chosen)
        QVERIFY2(button(name)->isChecked(), qPrintable(name));

    // Clicking the chosen button again leaves it chosen.
    click(QStringLiteral("radioButton_8"));
    QVERIFY(window->radioButton_8->isChecked());

    // A new choice moves the check within its own group only.
    click(QStringLiteral("radioButton_4"));
    // Choosing radioButton_4 unchecks radioButton_5, the other answer chosen in that group.
    QVERIFY(window->radioButton_4->isChecked());
    QVERIFY(!window->radioButton_5->isChecked());
    // chosen.mid(1) skips radioButton_5, the one replaced; the choices in the three other groups
    // are untouched.
    for (const QString &name : chosen.mid(1))
        QVERIFY2(button(name)->isChecked(), qPrintable(name));
}

void tst_MainWindow::resetClearsChecklistOnly()
{
    // Clear with nothing ticked changes nothing.
    QTest::mouseClick(window->resetButton, Qt::LeftButton);
    // No verdict appears until the result button is clicked.
    QVERIFY(window->StepenTyazhesti->text().isEmpty());

    window->FIO->setText(QStringLiteral("Петров Пётр Петрович"));
    window->ageSpinBox->setValue(42);
    window->Number->setText(QStringLiteral("26-118"));
    const QDate date(2026, 3, 14);
    window->currentDate->setDate(date);

    clickAll({QStringLiteral("checkBox_3"), QStringLiteral("radioButton_6"), QStringLiteral("radioButton_9"),
        QStringLiteral("radioButton_11"), QStringLiteral("radioButton_13")});
    // The highest answer in every group: 16 points, severe.
    QTest::mouseClick(window->resultButton, Qt::LeftButton);
    const QString verdict = window->StepenTyazhesti->text();

    QTest::mouseClick(window->resetButton, Qt::LeftButton);

    for (QAbstractButton *b : checklistButtons()) {
        QVERIFY2(!b->isChecked(), qPrintable(b->objectName()));
        QVERIFY2(b->isEnabled(), qPrintable(b->objectName()));
    }
    // Reset leaves the shown verdict and the stored score as they were; only the buttons change.
    QCOMPARE(window->StepenTyazhesti->text(), verdict);
    QCOMPARE(window->score, 16);
    QCOMPARE(window->FIO->text(), QStringLiteral("Петров Пётр Петрович"));
    QCOMPARE(window->ageSpinBox->value(), 42);
    QCOMPARE(window->Number->text(), QStringLiteral("26-118"));
    QCOMPARE(window->currentDate->date(), date);

    // With everything cleared, a new result gives a score of 0 and the verdict of no impairment.
    QTest::mouseClick(window->resultButton, Qt::LeftButton);
    QCOMPARE(window->StepenTyazhesti->text(), verdicts::none);
}

void tst_MainWindow::resetRestoresExclusiveGroups()
{
    click(QStringLiteral("radioButton_9"));
    // After a radio choice, reset must leave no button checked while keeping every group
    // exclusive.
    QTest::mouseClick(window->resetButton, Qt::LeftButton);
    for (QButtonGroup *group :
        {window->buttonGroup_2, window->buttonGroup_3, window->buttonGroup_4, window->buttonGroup_5}) {
        QVERIFY(group->exclusive());
        QVERIFY(!group->checkedButton());
    }

    click(QStringLiteral("radioButton_8"));
    QVERIFY(window->radioButton_8->isChecked());
    // Exclusivity still works after the reset: choosing radioButton_7 unchecks radioButton_8.
    click(QStringLiteral("radioButton_7"));
    QVERIFY(window->radioButton_7->isChecked());
    QVERIFY(!window->radioButton_8->isChecked());
    QVERIFY(!window->radioButton_9->isChecked());
}

// Creates the application object and runs every private slot of tst_MainWindow; the moc include
// below is needed because this Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(tst_MainWindow)
#include "tst_mainwindow.moc"
