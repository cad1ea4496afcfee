#include "mainwindowimpl.h"
#include "modaldriver.h"
#include "setdialog.h"
#include "settingsfile.h"

#include <QtTest>
#include <QtWidgets>

#include <functional>
#include <optional>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif
#ifdef Q_OS_LINUX
#include <csignal>
#include <sys/resource.h>
#endif

using namespace Qt::StringLiterals;

namespace {

const QString settingsPath = QStringLiteral("src/setting.conf");

QByteArray readBytes(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArrayLiteral("<unreadable>");
    return file.readAll();
}

void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(file.errorString()));
    QCOMPARE(file.write(bytes), bytes.size());
}

// Every entry under the working directory with its bytes, to show that nothing at
// all changed, temporary files included.
QStringList snapshot()
{
    QStringList entries;
    QDirIterator it(QStringLiteral("."), QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
        QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info(path);
        entries << path + QLatin1Char(' ')
                + (info.isDir() ? QStringLiteral("<folder>") : QString::fromLatin1(readBytes(path).toHex(' ')));
    }
    entries.sort();
    return entries;
}

bool runningAsRoot()
{
#ifdef Q_OS_UNIX
    return geteuid() == 0;
#else
    return false;
#endif
}

#ifdef Q_OS_LINUX
const bool canCutWritesShort = true;

// Lowers the soft limit on the size of files this process writes, so that a save
// fails midway as on a full disk. SIGXFSZ is ignored so that the write fails with
// EFBIG instead of ending the process.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        m_handler = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &m_saved);
        rlimit lowered = m_saved;
        lowered.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &lowered);
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, m_handler);
    }
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;

private:
    rlimit m_saved;
    void (*m_handler)(int);
};
#else
const bool canCutWritesShort = false;

class FileSizeLimit
{
public:
    explicit FileSizeLimit(qint64)
    {
    }
};
#endif

QLineEdit *edit(QWidget *dialog, const char *name)
{
    return dialog->findChild<QLineEdit *>(QLatin1String(name));
}

QPushButton *button(QWidget *dialog, QDialogButtonBox::StandardButton which)
{
    auto *box = dialog->findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"));
    return box ? box->button(which) : nullptr;
}

OrganizationDetails shownDetails(QWidget *dialog)
{
    return {edit(dialog, "organizationNameLineEdit")->text(), edit(dialog, "organizationAdressLineEdit")->text(),
        edit(dialog, "organizationContactsLineEdit")->text()};
}

// Types the text over whatever the field holds; QTest::keyClicks takes Latin-1 only.
void replaceText(QLineEdit *lineEdit, const QString &text)
{
    lineEdit->selectAll();
    QTest::keyClick(lineEdit, Qt::Key_Delete);
    for (QChar character : text)
        QTest::sendKeyEvent(QTest::Click, lineEdit, Qt::Key_unknown, QString(character), Qt::NoModifier);
}

// Rows of tables that read bytes into three fields, or write three fields as bytes.
void addDetailsColumns()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("contacts");
}

void addDetailsRow(
    const char *row, const QByteArray &bytes, const QString &name, const QString &address, const QString &contacts)
{
    QTest::newRow(row) << bytes << name << address << contacts;
}

// Ways a settings file can be out of reach.
enum class Obstacle { NoFolder, DirectoryInTheWay, ReadOnlyFile, UnreadableFile, WriteCutShort };

} // namespace

Q_DECLARE_METATYPE(Obstacle)

#define COMPARE_DETAILS(actual, expectedName, expectedAddress, expectedContacts)                                       \
    do {                                                                                                               \
        const OrganizationDetails details_ = (actual);                                                                 \
        QCOMPARE(details_.name, expectedName);                                                                         \
        QCOMPARE(details_.address, expectedAddress);                                                                   \
        QCOMPARE(details_.contacts, expectedContacts);                                                                 \
    } while (false)

class tst_Settings : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    // The file's format and rules, without widgets.
    void decode_data();
    void decode();
    void undefinedByteIsOneCharacter();
    void readLongLine_data();
    void readLongLine();
    void encode_data();
    void encode();
    void everyByteSurvivesReadAndWrite();
    void writeReplacesWholeFile();
    void readFailures_data();
    void readFailures();
    void writeFailures_data();
    void writeFailures();

    // The dialog.
    void form();
    void keysCloseDialog_data();
    void keysCloseDialog();
    void loaderFillsFields_data();
    void loaderFillsFields();
    void loaderCreatesMissingFile();
    void loaderLeavesFieldsEmpty_data();
    void loaderLeavesFieldsEmpty();

    // The main window's slot.
    void acceptWithoutEditsRewritesFile();
    void acceptStoresEditedTexts();
    void cancelKeepsFileAndMembers();
    void failedSaveWarns_data();
    void failedSaveWarns();

private:
    void addObstacleRows(const QList<Obstacle> &obstacles);
    void prepare(Obstacle obstacle, const QByteArray &oldBytes);
    // The organization details the main window holds.
    static OrganizationDetails members(const MainWindowImpl &window)
    {
        return {window.organizationName, window.organizationAddress, window.organizationContacts};
    }

    std::optional<QTemporaryDir> m_dir;
    QString m_previousDir;
};

void tst_Settings::init()
{
    m_previousDir = QDir::currentPath();
    m_dir.emplace();
    QVERIFY(m_dir->isValid());
    QVERIFY(QDir::setCurrent(m_dir->path()));
}

void tst_Settings::cleanup()
{
    QDir::setCurrent(m_previousDir);
    // Let the temporary folder be removed whatever a test did to the permissions.
    if (QFileInfo(m_dir->filePath(settingsPath)).isFile())
        QFile::setPermissions(m_dir->filePath(settingsPath), QFile::ReadOwner | QFile::WriteOwner);
    m_dir.reset();
}

void tst_Settings::decode_data()
{
    addDetailsColumns();
    addDetailsRow("empty file", "", "", "", "");
    addDetailsRow("two line feeds", "\n\n", "", "", "");
    addDetailsRow(
        "name only, no line end", "\xCE\xCE\xCE \xAB\xC0\xE9\xE1\xEE\xEB\xE8\xF2\xBB", u"ООО «Айболит»"_s, "", "");
    addDetailsRow("CRLF line ends", "a\r\nb\r\nc\r\n", "a", "b", "c");
    addDetailsRow("carriage return ending the file", "a\nb\nc\r", "a", "b", "c");
    addDetailsRow("carriage return ending a one-line file", "a\r", "a", "", "");
    addDetailsRow("other carriage returns kept", "a\rb\nc\r\r\nd", "a\rb", "c\r", "d");
    addDetailsRow("line feed after the third field", "a\nb\nc\n", "a", "b", "c");
    addDetailsRow("more than three lines", "a\nb\nc\nd\ne", "a", "b", "c");
    addDetailsRow("blank first line", "\nb\nc", "", "b", "c");
    addDetailsRow("blanks and tabs kept", " a \n\tb\t\n  ", " a ", "\tb\t", "  ");
    addDetailsRow("Cyrillic letters and signs", "\xC0\n\xB8\n\xB9", u"А"_s, u"ё"_s, u"№"_s);
    addDetailsRow("NUL bytes", QByteArray("a\0b\n\0\n", 6), QString::fromUtf16(u"a\0b", 3), QString(QChar(0)), "");
    addDetailsRow("UTF-8 BOM", QByteArray::fromHex("efbbbf d081c3a9 0a 62 0a"), u"Ёé"_s, "b", "");
    addDetailsRow("UTF-8 BOM alone", QByteArray::fromHex("efbbbf"), "", "", "");
    addDetailsRow("UTF-16 LE BOM", QByteArray::fromHex("fffe 0104 e900 0a00 6200 0a00"), u"Ёé"_s, "b", "");
    addDetailsRow("UTF-16 BE BOM", QByteArray::fromHex("feff 0401 00e9 000a 0062 000a"), u"Ёé"_s, "b", "");
    addDetailsRow("UTF-16 LE BOM with CRLF", QByteArray::fromHex("fffe 6100 0d00 0a00 6200"), "a", "b", "");
    addDetailsRow("UTF-32 LE BOM", QByteArray::fromHex("fffe0000 01040000 e9000000 0a000000 62000000 0a000000"),
        u"Ёé"_s, "b", "");
    addDetailsRow("UTF-32 BE BOM", QByteArray::fromHex("0000feff 00000401 000000e9 0000000a 00000062 0000000a"),
        u"Ёé"_s, "b", "");
}

void tst_Settings::decode()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, name);
    QFETCH(QString, address);
    QFETCH(QString, contacts);

    COMPARE_DETAILS(SettingsFile::decode(bytes), name, address, contacts);
}

void tst_Settings::undefinedByteIsOneCharacter()
{
    // 0x98 has no letter in Windows-1251; whatever the codec makes of it stays in its field.
    const OrganizationDetails details = SettingsFile::decode("a\x98z\n\x98\nc");
    QCOMPARE(details.name.size(), 3);
    QVERIFY(details.name.startsWith(u'a'));
    QVERIFY(details.name.endsWith(u'z'));
    QCOMPARE(details.address.size(), 1);
    QCOMPARE(details.contacts, "c");
}

void tst_Settings::readLongLine_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("name");

    const int size = 20 * 1024 * 1024;
    QTest::newRow("tens of megabytes in Windows-1251")
        << QByteArray(size, '\xC6') + "\n\xC0\n\xB8\n\xB9" << QString(size, u'Ж');
    // Two-byte characters after a three-byte BOM straddle every read of an even size.
    QTest::newRow("UTF-8 characters split between reads")
        << QByteArray::fromHex("efbbbf") + QString(300000, u'Ж').toUtf8() + "\n\xD0\x90\n\xD1\x91\n\xE2\x84\x96"
        << QString(300000, u'Ж');
}

void tst_Settings::readLongLine()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, name);

    QVERIFY(QDir().mkdir(QStringLiteral("src")));
    writeBytes(settingsPath, bytes);
    OrganizationDetails details;
    QVERIFY(SettingsFile().read(&details));
    QVERIFY(details.name == name); // no QCOMPARE: a failure would print megabytes
    QCOMPARE(details.address, u"А"_s);
    QCOMPARE(details.contacts, u"ё"_s);
}

void tst_Settings::encode_data()
{
    addDetailsColumns();
    addDetailsRow("three empty fields", "\n\n", "", "", "");
    addDetailsRow("null fields", "\n\n", QString(), QString(), QString());
    addDetailsRow("Cyrillic letters and signs", "\xC0\n\xB8\n\xB9", u"А"_s, u"ё"_s, u"№"_s);
    addDetailsRow("name only", "\xCE\xCE\xCE \xAB\xC0\xE9\xE1\xEE\xEB\xE8\xF2\xBB\n\n", u"ООО «Айболит»"_s, "", "");
    addDetailsRow("blanks and tabs kept", " a \n\tb\t\n  ", " a ", "\tb\t", "  ");
    addDetailsRow("characters outside Windows-1251", "?\n?\n?", u"é"_s, u"中"_s, u"😀"_s);
    addDetailsRow("invisible characters outside Windows-1251", "a?b\n?\n?", u"a\u200Bb"_s, u"\uFEFF"_s, u"\u2028"_s);
    addDetailsRow("unpaired surrogates", "?\n?x\n", QString(QChar(0xD800)), QString(QChar(0xDC00)) + u'x', "");
    addDetailsRow("line feed inside a field", "a b\n\n", "a\nb", "", "");
    addDetailsRow("CRLF inside a field", "\na  b\n", "", "a\r\nb", "");
    addDetailsRow("line breaks in every field", "1 2\n3 4\n5 ", "1\n2", "3\r4", "5\n");
    addDetailsRow("NUL kept", QByteArray("a\0b\n\n", 5), QString::fromUtf16(u"a\0b", 3), "", "");
}

void tst_Settings::encode()
{
    QFETCH(QString, name);
    QFETCH(QString, address);
    QFETCH(QString, contacts);
    QFETCH(QByteArray, bytes);

    QCOMPARE(SettingsFile::encode({name, address, contacts}), bytes);
}

void tst_Settings::everyByteSurvivesReadAndWrite()
{
    QByteArray all;
    for (int byte = 0; byte < 256; ++byte) {
        // Line ends separate fields; 0x98 is undefined in Windows-1251.
        if (byte != '\n' && byte != '\r' && byte != 0x98)
            all += char(byte);
    }
    const QByteArray bytes = all + '\n' + all + '\n' + all;
    const OrganizationDetails details = SettingsFile::decode(bytes);
    QCOMPARE(details.name.size(), all.size());
    QCOMPARE(SettingsFile::encode(details), bytes);
}

void tst_Settings::writeReplacesWholeFile()
{
    QVERIFY(QDir().mkdir(QStringLiteral("src")));
    SettingsFile file;
    QVERIFY2(file.write({u"Поликлиника"_s, "", ""}), qPrintable(file.errorString()));
    QCOMPARE(readBytes(settingsPath), QByteArray("\xCF\xEE\xEB\xE8\xEA\xEB\xE8\xED\xE8\xEA\xE0\n\n"));

    writeBytes(settingsPath, "old name\r\nold address\r\nold contacts\r\nfourth line\r\n");
    QVERIFY2(file.write({"n", "a", "c"}), qPrintable(file.errorString()));
    QCOMPARE(snapshot(), QStringList({"./src <folder>", "./src/setting.conf 6e 0a 61 0a 63"}));
}

void tst_Settings::addObstacleRows(const QList<Obstacle> &obstacles)
{
    QTest::addColumn<Obstacle>("obstacle");

    for (Obstacle obstacle : obstacles) {
        switch (obstacle) {
        case Obstacle::NoFolder:
            QTest::newRow("no src folder") << obstacle;
            break;
        case Obstacle::DirectoryInTheWay:
            QTest::newRow("directory in the way") << obstacle;
            break;
        case Obstacle::ReadOnlyFile:
            QTest::newRow("read-only file") << obstacle;
            break;
        case Obstacle::UnreadableFile:
            QTest::newRow("unreadable file") << obstacle;
            break;
        case Obstacle::WriteCutShort:
            QTest::newRow("write cut short") << obstacle;
            break;
        }
    }
}

// Skips what the running system cannot show.
#define SKIP_UNSHOWABLE(obstacle)                                                                                      \
    do {                                                                                                               \
        if ((obstacle == Obstacle::ReadOnlyFile || obstacle == Obstacle::UnreadableFile) && runningAsRoot())           \
            QSKIP("permissions do not stop root");                                                                     \
        if (obstacle == Obstacle::WriteCutShort && !canCutWritesShort)                                                 \
            QSKIP("the file size limit is lowered on Linux only");                                                     \
    } while (false)

void tst_Settings::prepare(Obstacle obstacle, const QByteArray &oldBytes)
{
    if (obstacle == Obstacle::NoFolder)
        return;
    QVERIFY(QDir().mkdir(QStringLiteral("src")));
    if (obstacle == Obstacle::DirectoryInTheWay) {
        QVERIFY(QDir().mkdir(settingsPath));
        return;
    }
    writeBytes(settingsPath, oldBytes);
    if (obstacle == Obstacle::ReadOnlyFile)
        QVERIFY(QFile::setPermissions(settingsPath, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    if (obstacle == Obstacle::UnreadableFile)
        QVERIFY(QFile::setPermissions(settingsPath, QFile::WriteOwner));
}

void tst_Settings::readFailures_data()
{
    addObstacleRows({Obstacle::NoFolder, Obstacle::DirectoryInTheWay, Obstacle::UnreadableFile});
}

void tst_Settings::readFailures()
{
    QFETCH(Obstacle, obstacle);
    SKIP_UNSHOWABLE(obstacle);
    prepare(obstacle, "a\nb\nc");

    OrganizationDetails details {"kept name", "kept address", "kept contacts"};
    SettingsFile file;
    QVERIFY(!file.read(&details));
    COMPARE_DETAILS(details, "kept name", "kept address", "kept contacts");
}

void tst_Settings::writeFailures_data()
{
    addObstacleRows({Obstacle::NoFolder, Obstacle::DirectoryInTheWay, Obstacle::ReadOnlyFile, Obstacle::WriteCutShort});
}

void tst_Settings::writeFailures()
{
    QFETCH(Obstacle, obstacle);
    SKIP_UNSHOWABLE(obstacle);
    prepare(obstacle, "old name\nold address\nold contacts");
    const QStringList before = snapshot();

    SettingsFile file;
    bool written = true;
    {
        std::optional<FileSizeLimit> limit;
        if (obstacle == Obstacle::WriteCutShort)
            limit.emplace(8);
        written = file.write({u"Новое название"_s, u"Новый адрес"_s, u"Новые контакты"_s});
    }
    QVERIFY(!written);
    QCOMPARE(snapshot(), before);

    QString reason;
    switch (obstacle) {
    case Obstacle::NoFolder:
        reason = u"Папка «src» не найдена."_s;
        break;
    case Obstacle::DirectoryInTheWay:
        reason = u"На месте файла находится папка."_s;
        break;
    case Obstacle::ReadOnlyFile:
        reason = u"Файл защищён от записи."_s;
        break;
    default:
        reason = u"Ошибка записи: "_s;
        break;
    }
    QVERIFY2(file.errorString().startsWith(reason), qPrintable(file.errorString()));
}

void tst_Settings::form()
{
    SetDialog dialog;
    QCOMPARE(dialog.qt_metacast("SetDialog"), static_cast<void *>(&dialog));
    QCOMPARE(dialog.qt_metacast("Ui::SetDialog"), static_cast<void *>(static_cast<Ui::SetDialog *>(&dialog)));
    QCOMPARE(dialog.qt_metacast("QDialog"), static_cast<void *>(&dialog));
    QCOMPARE(dialog.qt_metacast("Ui_SetDialog"), nullptr);
    QCOMPARE(dialog.qt_metacast(nullptr), nullptr);
    QCOMPARE(dialog.metaObject()->methodCount(), QDialog::staticMetaObject.methodCount());

    QCOMPARE(dialog.windowTitle(), u"Информация об организации"_s);
    QCOMPARE(dialog.size(), QSize(687, 223));
    QCOMPARE(dialog.font().pointSize(), 12);

    auto *grid = dialog.findChild<QGridLayout *>(QStringLiteral("gridLayout"));
    QVERIFY(grid);
    QCOMPARE(dialog.layout(), static_cast<QLayout *>(grid));
    const char *const rows[] = {"label", "organizationNameLineEdit", "label_2", "organizationAdressLineEdit", "label_3",
        "organizationContactsLineEdit", nullptr, "buttonBox"};
    QCOMPARE(grid->rowCount(), 8);
    QCOMPARE(grid->columnCount(), 1);
    for (int row = 0; row < 8; ++row) {
        QLayoutItem *item = grid->itemAtPosition(row, 0);
        QVERIFY(item);
        if (rows[row])
            QCOMPARE(item->widget()->objectName(), QLatin1String(rows[row]));
        else
            QVERIFY(item->spacerItem());
    }
    QCOMPARE(dialog.findChild<QLabel *>(QStringLiteral("label"))->text(), u"Название организации:"_s);
    QCOMPARE(dialog.findChild<QLabel *>(QStringLiteral("label_2"))->text(), u"Адрес:"_s);
    QCOMPARE(dialog.findChild<QLabel *>(QStringLiteral("label_3"))->text(), u"Контакты:"_s);
    auto *box = dialog.findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"));
    QCOMPARE(box->standardButtons(), QDialogButtonBox::Ok | QDialogButtonBox::Cancel);

    // The button box heads the focus chain; Tab then runs through the three fields.
    QList<QWidget *> chain;
    for (QWidget *widget = dialog.nextInFocusChain(); widget != &dialog; widget = widget->nextInFocusChain()) {
        if (widget->focusPolicy() & Qt::TabFocus)
            chain << widget;
    }
    const QList<QWidget *> expectedChain = {box->button(QDialogButtonBox::Ok), box->button(QDialogButtonBox::Cancel),
        dialog.organizationNameLineEdit, dialog.organizationAdressLineEdit, dialog.organizationContactsLineEdit};
    QCOMPARE(chain.size(), 5);
    QCOMPARE(QSet<QWidget *>(chain.begin(), chain.begin() + 2),
        QSet<QWidget *>(expectedChain.begin(), expectedChain.begin() + 2));
    QCOMPARE(chain.mid(2), expectedChain.mid(2));

    // Extra height goes to the blank space above the buttons.
    dialog.show();
    dialog.resize(687, 223);
    grid->activate();
    const int gap = box->y() - dialog.organizationContactsLineEdit->geometry().bottom();
    const QRect nameEdit = dialog.organizationNameLineEdit->geometry();
    dialog.resize(687, 423);
    grid->activate();
    QCOMPARE(dialog.organizationNameLineEdit->geometry(), nameEdit);
    QCOMPARE(box->y() - dialog.organizationContactsLineEdit->geometry().bottom(), gap + 200);
}

void tst_Settings::keysCloseDialog_data()
{
    QTest::addColumn<QByteArray>("editName");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("result");

    QTest::newRow("Enter in the name field accepts")
        << QByteArray("organizationNameLineEdit") << int(Qt::Key_Return) << int(QDialog::Accepted);
    QTest::newRow("Enter in the contacts field accepts")
        << QByteArray("organizationContactsLineEdit") << int(Qt::Key_Enter) << int(QDialog::Accepted);
    QTest::newRow("Escape rejects") << QByteArray("organizationAdressLineEdit") << int(Qt::Key_Escape)
                                    << int(QDialog::Rejected);
    QTest::newRow("close button rejects") << QByteArray() << 0 << int(QDialog::Rejected);
}

void tst_Settings::keysCloseDialog()
{
    QFETCH(QByteArray, editName);
    QFETCH(int, key);
    QFETCH(int, result);

    QVERIFY(QDir().mkdir(QStringLiteral("src")));
    SetDialog dialog;
    ModalDriver driver;
    QWidget *focused = nullptr;
    driver.expect("SetDialog", [&](QWidget *modal) {
        focused = QApplication::focusWidget();
        if (editName.isEmpty())
            modal->close();
        else
            QTest::keyClick(edit(modal, editName.constData()), Qt::Key(key));
    });
    int exitCode = -1;
    QCOMPARE(driver.run([&] { exitCode = dialog.exec(); }), QStringList());
    QCOMPARE(exitCode, result);
    // No field has the focus on opening: the button box comes first.
    QVERIFY(focused);
    QCOMPARE(focused->parentWidget(), static_cast<QWidget *>(dialog.buttonBox));
}

void tst_Settings::loaderFillsFields_data()
{
    addDetailsColumns();
    addDetailsRow("Windows-1251 with CRLF and a fourth line",
        "\xCE\xCE\xCE \xAB\xC0\xE9\xE1\xEE\xEB\xE8\xF2\xBB\r\n \t\r\n\xB9 5\r\nextra", u"ООО «Айболит»"_s, " \t",
        u"№ 5"_s);
    addDetailsRow("UTF-16 LE BOM", QByteArray::fromHex("fffe 0104 e900 0a00 6200"), u"Ёé"_s, "b", "");
    addDetailsRow("empty file", "", "", "", "");
    // A line edit holds at most 32767 characters.
    addDetailsRow(
        "line of tens of megabytes", QByteArray(20 * 1024 * 1024, 'x') + "\na\nb", QString(32767, u'x'), "a", "b");
}

void tst_Settings::loaderFillsFields()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, name);
    QFETCH(QString, address);
    QFETCH(QString, contacts);

    QVERIFY(QDir().mkdir(QStringLiteral("src")));
    writeBytes(settingsPath, bytes);
    SetDialog dialog;
    COMPARE_DETAILS(shownDetails(&dialog), name, address, contacts);
    QVERIFY(readBytes(settingsPath) == bytes);
}

void tst_Settings::loaderCreatesMissingFile()
{
    QVERIFY(QDir().mkdir(QStringLiteral("src")));
    SetDialog dialog;
    QCOMPARE(readBytes(settingsPath), QByteArray("\n\n"));
    COMPARE_DETAILS(shownDetails(&dialog), "", "", "");
}

void tst_Settings::loaderLeavesFieldsEmpty_data()
{
    addObstacleRows({Obstacle::NoFolder, Obstacle::DirectoryInTheWay, Obstacle::UnreadableFile});
}

void tst_Settings::loaderLeavesFieldsEmpty()
{
    QFETCH(Obstacle, obstacle);
    SKIP_UNSHOWABLE(obstacle);
    prepare(obstacle, "a\nb\nc");
    const QStringList before = snapshot();

    SetDialog dialog;
    COMPARE_DETAILS(shownDetails(&dialog), "", "", "");
    QCOMPARE(snapshot(), before);
}

void tst_Settings::acceptWithoutEditsRewritesFile()
{
    QVERIFY(QDir().mkdir(QStringLiteral("src")));
    // UTF-8 with a BOM, CRLF line ends and a fourth line.
    writeBytes(
        settingsPath, QByteArray::fromHex("efbbbf") + u" ООО «Ёлка» \r\nул. Мира, 1\r\n№ 5\r\nfourth\r\n"_s.toUtf8());

    MainWindowImpl window;
    ModalDriver driver;
    OrganizationDetails shown;
    driver.expect("SetDialog", [&](QWidget *modal) {
        shown = shownDetails(modal);
        QTest::mouseClick(button(modal, QDialogButtonBox::Ok), Qt::LeftButton);
    });
    QCOMPARE(driver.run([&] { window.settingAction->trigger(); }), QStringList());

    COMPARE_DETAILS(shown, u" ООО «Ёлка» "_s, u"ул. Мира, 1"_s, u"№ 5"_s);
    COMPARE_DETAILS(members(window), shown.name, shown.address, shown.contacts);
    QCOMPARE(readBytes(settingsPath),
        QByteArray(" \xCE\xCE\xCE \xAB\xA8\xEB\xEA\xE0\xBB \n"
                   "\xF3\xEB. \xCC\xE8\xF0\xE0, 1\n"
                   "\xB9 5"));
}

void tst_Settings::acceptStoresEditedTexts()
{
    QVERIFY(QDir().mkdir(QStringLiteral("src")));
    writeBytes(settingsPath, "old name\nold address\nold contacts");

    MainWindowImpl window;
    ModalDriver driver;
    OrganizationDetails typed;
    driver.expect("SetDialog", [&](QWidget *modal) {
        replaceText(edit(modal, "organizationNameLineEdit"), u"Клиника №1"_s);
        // Pasted text may carry a line break.
        QLineEdit *address = edit(modal, "organizationAdressLineEdit");
        address->clear();
        QGuiApplication::clipboard()->setText(u"ул. Ленина, 1\nМосква"_s);
        QTest::keySequence(address, QKeySequence::Paste);
        replaceText(edit(modal, "organizationContactsLineEdit"), u" тел. 123 "_s);
        typed = shownDetails(modal);
        QTest::mouseClick(button(modal, QDialogButtonBox::Ok), Qt::LeftButton);
    });
    QCOMPARE(driver.run([&] { window.settingAction->trigger(); }), QStringList());

    COMPARE_DETAILS(typed, u"Клиника №1"_s, u"ул. Ленина, 1\nМосква"_s, u" тел. 123 "_s);
    COMPARE_DETAILS(members(window), typed.name, typed.address, typed.contacts);
    QCOMPARE(readBytes(settingsPath),
        QByteArray("\xCA\xEB\xE8\xED\xE8\xEA\xE0 \xB9"
                   "1\n"
                   "\xF3\xEB. \xCB\xE5\xED\xE8\xED\xE0, 1 \xCC\xEE\xF1\xEA\xE2\xE0\n"
                   " \xF2\xE5\xEB. 123 "));

    // The next dialog shows what the file holds: still three fields.
    ModalDriver again;
    OrganizationDetails shown;
    again.expect("SetDialog", [&](QWidget *modal) {
        shown = shownDetails(modal);
        QTest::mouseClick(button(modal, QDialogButtonBox::Cancel), Qt::LeftButton);
    });
    QCOMPARE(again.run([&] { window.settingAction->trigger(); }), QStringList());
    COMPARE_DETAILS(shown, u"Клиника №1"_s, u"ул. Ленина, 1 Москва"_s, u" тел. 123 "_s);
}

void tst_Settings::cancelKeepsFileAndMembers()
{
    QVERIFY(QDir().mkdir(QStringLiteral("src")));

    MainWindowImpl window;
    ModalDriver driver;
    QByteArray whileOpen;
    driver.expect("SetDialog", [&](QWidget *modal) {
        whileOpen = readBytes(settingsPath);
        replaceText(edit(modal, "organizationNameLineEdit"), u"Не сохранять"_s);
        QTest::mouseClick(button(modal, QDialogButtonBox::Cancel), Qt::LeftButton);
    });
    QCOMPARE(driver.run([&] { window.settingAction->trigger(); }), QStringList());

    QCOMPARE(whileOpen, QByteArray("\n\n"));
    QCOMPARE(snapshot(), QStringList({"./src <folder>", "./src/setting.conf 0a 0a"}));
    QVERIFY(window.organizationName.isNull());
    QVERIFY(window.organizationAddress.isNull());
    QVERIFY(window.organizationContacts.isNull());
}

void tst_Settings::failedSaveWarns_data()
{
    addObstacleRows({Obstacle::NoFolder, Obstacle::DirectoryInTheWay, Obstacle::ReadOnlyFile, Obstacle::WriteCutShort});
}

void tst_Settings::failedSaveWarns()
{
    QFETCH(Obstacle, obstacle);
    SKIP_UNSHOWABLE(obstacle);
    prepare(obstacle, "old name\nold address\nold contacts");
    const bool fileKept = obstacle == Obstacle::ReadOnlyFile || obstacle == Obstacle::WriteCutShort;
    const QStringList before = snapshot();
    const OrganizationDetails typed {u"Новое название"_s, u"Новый адрес"_s, u"Новые контакты"_s};

    MainWindowImpl window;
    ModalDriver driver;
    std::optional<FileSizeLimit> limit;
    OrganizationDetails shown;
    driver.expect("SetDialog", [&](QWidget *modal) {
        shown = shownDetails(modal);
        replaceText(edit(modal, "organizationNameLineEdit"), typed.name);
        replaceText(edit(modal, "organizationAdressLineEdit"), typed.address);
        replaceText(edit(modal, "organizationContactsLineEdit"), typed.contacts);
        if (obstacle == Obstacle::WriteCutShort)
            limit.emplace(8);
        QTest::mouseClick(button(modal, QDialogButtonBox::Ok), Qt::LeftButton);
    });
    QString warning;
    QWidget *warningParent = nullptr;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    bool dialogStillShown = true;
    driver.expect("QMessageBox", [&](QWidget *modal) {
        limit.reset();
        auto *box = static_cast<QMessageBox *>(modal);
        warning = box->text();
        warningParent = box->parentWidget();
        const SetDialog *dialog = window.findChild<SetDialog *>();
        dialogStillShown = !dialog || dialog->isVisible();
        icon = box->icon();
        QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
    });
    const QStringList problems = driver.run([&] { window.settingAction->trigger(); });
    limit.reset();
    QCOMPARE(problems, QStringList());

    if (fileKept)
        COMPARE_DETAILS(shown, "old name", "old address", "old contacts");
    else
        COMPARE_DETAILS(shown, "", "", "");
    COMPARE_DETAILS(members(window), typed.name, typed.address, typed.contacts);
    QCOMPARE(snapshot(), before);

    QCOMPARE(icon, QMessageBox::Warning);
    QCOMPARE(warningParent, static_cast<QWidget *>(&window));
    QVERIFY(!dialogStillShown);
    QVERIFY2(warning.contains(QDir::toNativeSeparators(settingsPath)), qPrintable(warning));
    // The reason is the one the same save gives when tried again.
    SettingsFile probe;
    if (obstacle == Obstacle::WriteCutShort)
        limit.emplace(8);
    const bool probeWritten = probe.write(typed);
    limit.reset();
    QVERIFY(!probeWritten);
    QVERIFY2(warning.contains(probe.errorString()), qPrintable(warning));
    QCOMPARE(snapshot(), before);

    // The next dialog shows what the file holds, not the members.
    ModalDriver again;
    again.expect("SetDialog", [&](QWidget *modal) {
        shown = shownDetails(modal);
        QTest::keyClick(modal, Qt::Key_Escape);
    });
    QCOMPARE(again.run([&] { window.settingAction->trigger(); }), QStringList());
    if (fileKept)
        COMPARE_DETAILS(shown, "old name", "old address", "old contacts");
    else
        COMPARE_DETAILS(shown, "", "", "");
    QCOMPARE(window.organizationName, typed.name);
}

QTEST_MAIN(tst_Settings)
#include "tst_settings.moc"
