/*
 * Tests the organization details kept in src/setting.conf under the working directory. It covers
 * the SettingsFile codec with its read and write, the SetDialog form and its loader, and the main
 * window's settings action, which shows the dialog and stores what it holds. init moves every test
 * row into a fresh temporary folder, and cleanup restores permissions so that folder can be
 * removed; tests may therefore change modes, fill disks and replace files freely. Failure cases
 * are listed once in obstacleCases, staged by prepare, and skipped by SKIP_UNSHOWABLE where the
 * system cannot produce them. Modal windows are handled through ModalDriver: a test registers one
 * handler per window in the order the windows open, then expects run to report an empty list.
 */
#include "mainwindowimpl.h"
#include "modaldriver.h"
#include "setdialog.h"
#include "settingsfile.h"

#include <QtTest>
#include <QtWidgets>

#include <algorithm>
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

// The path is relative, so it always names the file inside the current test's temporary folder. It
// is also the path named in the warning texts.
const QString settingsPath = QStringLiteral("src/setting.conf");
// Read and search access for everyone and write access for no one. A folder with this mode can be
// listed and entered, but no entry can be added to it, removed or renamed.
const QFile::Permissions readOnlyFolder
    = QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther;

// Returns a marker instead of failing, so that comparisons show a file that could not be read
// rather than silently treating it as empty.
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
    // The file is truncated on open. The count check below catches a short write.
    QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(file.errorString()));
    QCOMPARE(file.write(bytes), bytes.size());
}

// The file's bytes even where its mode forbids reading them: a test that made the file
// unreadable must still see what it holds.
QByteArray storedBytes(const QString &path)
{
    const QFileInfo info(path);
    // A symlink is read as it is: setPermissions follows links, so changing the mode would alter
    // the target, such as the file behind the ReadError link.
    if (info.isReadable() || info.isSymLink())
        return readBytes(path);
    const QFile::Permissions mode = info.permissions();
    // If the mode cannot be changed, the read is still tried and yields the marker.
    if (!QFile::setPermissions(path, mode | QFile::ReadOwner))
        return readBytes(path);
    const QByteArray bytes = readBytes(path);
    // Puts the original mode back, so looking at the file leaves the state that snapshot compares
    // unchanged.
    QFile::setPermissions(path, mode);
    return bytes;
}

// Every entry under the working directory with its bytes, to show that nothing at
// all changed, temporary files included.
QStringList snapshot()
{
    QStringList entries;
    // Hidden and System include dot-files and special entries, so a temporary file left behind by
    // a failed save also shows up.
    QDirIterator it(QStringLiteral("."), QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
        QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info(path);
        // Each entry is the path, a space, then the bytes in spaced hex, or <folder>. The file
        // from writeReplacesWholeFile, for example, appears as "./src/setting.conf 6e 0a 61 0a
        // 63".
        entries << path + QLatin1Char(' ')
                + (info.isDir() ? QStringLiteral("<folder>") : QString::fromLatin1(storedBytes(path).toHex(' ')));
    }
    // Sorting makes the list independent of the order in which the directory is iterated.
    entries.sort();
    return entries;
}

bool runningAsRoot()
{
#ifdef Q_OS_UNIX
    // Checks the effective user ID, since that is what decides file access. Off Unix, the process
    // is never treated as root.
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
    // The signal is ignored before the limit is lowered, so no write can hit the limit while
    // SIGXFSZ would still end the process.
    explicit FileSizeLimit(rlim_t bytes)
    {
        m_handler = std::signal(SIGXFSZ, SIG_IGN);
        // The saved limits are restored by the destructor.
        getrlimit(RLIMIT_FSIZE, &m_saved);
        rlimit lowered = m_saved;
        // Only the soft limit is lowered and the hard limit stays as it was, so an unprivileged
        // process may raise the soft limit back.
        lowered.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &lowered);
    }
    ~FileSizeLimit()
    {
        // The limit is restored before the handler, so no write can exceed a lowered limit once
        // SIGXFSZ has its old action again.
        setrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, m_handler);
    }
    // Copying is disabled so the saved limit and handler are restored exactly once.
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;

private:
    rlimit m_saved;
    void (*m_handler)(int);
};
#else
const bool canCutWritesShort = false;

// Elsewhere the limit does nothing. The tests that need it are skipped through canCutWritesShort.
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
    // Looks a field up by the object name it has in the form, spelled as it stands there.
    return dialog->findChild<QLineEdit *>(QLatin1String(name));
}

QPushButton *button(QWidget *dialog, QDialogButtonBox::StandardButton which)
{
    auto *box = dialog->findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"));
    // Returns null when the dialog has no child named buttonBox.
    return box ? box->button(which) : nullptr;
}

OrganizationDetails shownDetails(QWidget *dialog)
{
    // The fields are read in the order name, address, contacts, which matches the member order of
    // OrganizationDetails.
    return {edit(dialog, "organizationNameLineEdit")->text(), edit(dialog, "organizationAdressLineEdit")->text(),
        edit(dialog, "organizationContactsLineEdit")->text()};
}

// Opens the settings dialog through the window's action, takes what it shows and closes it
// with the button; returns what went wrong with the modal windows.
QStringList showSettings(MainWindowImpl *window, QDialogButtonBox::StandardButton closeWith, OrganizationDetails *shown)
{
    ModalDriver driver;
    // The fields are captured before the button is clicked, so they hold what the dialog opened
    // with.
    driver.expect("SetDialog", [&](QWidget *modal) {
        *shown = shownDetails(modal);
        QTest::mouseClick(button(modal, closeWith), Qt::LeftButton);
    });
    // run returns the list of problems with the modal windows; callers compare it with an empty
    // list.
    return driver.run([&] { window->settingAction->trigger(); });
}

// Types the text over whatever the field holds; QTest::keyClicks takes Latin-1 only.
void replaceText(QLineEdit *lineEdit, const QString &text)
{
    // Select-all followed by Delete empties the field through the keyboard, as a user would.
    lineEdit->selectAll();
    QTest::keyClick(lineEdit, Qt::Key_Delete);
    for (QChar character : text)
        QTest::sendKeyEvent(QTest::Click, lineEdit, Qt::Key_unknown, QString(character), Qt::NoModifier);
}

// Pastes the text over whatever the field holds.
void pasteText(QLineEdit *lineEdit, const QString &text)
{
    // Cleared first because a paste inserts at the cursor. This also replaces whatever the system
    // clipboard held.
    lineEdit->clear();
    QGuiApplication::clipboard()->setText(text);
    QTest::keySequence(lineEdit, QKeySequence::Paste);
}

// Puts the text into the field as a user would: typed, or pasted where it holds a line break,
// which no key types.
void enterText(QLineEdit *lineEdit, const QString &text)
{
    if (text.contains(u'\n'))
        pasteText(lineEdit, text);
    else
        replaceText(lineEdit, text);
}

// Rows of tables that read bytes into three fields, or write three fields as bytes.
void addDetailsColumns()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("contacts");
}

// The values must be given in the column order set by addDetailsColumns.
void addDetailsRow(
    const char *row, const QByteArray &bytes, const QString &name, const QString &address, const QString &contacts)
{
    QTest::newRow(row) << bytes << name << address << contacts;
}

// Ways a settings file can be out of reach.
enum class Obstacle {
    // prepare creates nothing at all, not even the src folder.
    NoFolder,
    // prepare makes a folder at the settings file's own path.
    DirectoryInTheWay,
    // The file is readable by everyone but writable by no one.
    ReadOnlyFile,
    // The file is writable by its owner only, and readable by no one.
    UnreadableFile,
    ReadOnlyFolder, // with no file in it
    // Produced by a FileSizeLimit of 8 bytes, which is shorter than any save in these tests.
    WriteCutShort,
    // Produced by fillDisk on the small file system, after the old file has been written.
    DiskFull,
    ReadError, // opens, but fails when read
    OthersFileInSharedFolder, // may be written, but not replaced
};

// A folder on a file system of a few kilobytes that the tests may fill, when the runner
// provides one.
QString smallDiskFolder()
{
    // Empty when the variable is unset, which SKIP_UNSHOWABLE takes to mean no such file system is
    // at hand.
    return qEnvironmentVariable("SMALL_DISK_DIR");
}

// A folder holding a folder "src" with the sticky bit, open to all, and in it a settings file of
// another user's that anyone may write, when the runner provides one.
QString sharedFolder()
{
    // Empty when the variable is unset; the shared-folder case is then skipped.
    return qEnvironmentVariable("SHARED_FOLDER_DIR");
}

// A file that opens but whose first read fails with an I/O error: memory at address 0.
const QString failingReadTarget = QStringLiteral("/proc/self/mem");

// Fills the file system of the working directory to the last byte.
void fillDisk()
{
    // Writes are unbuffered, so each one reaches the file system at once and its return value
    // shows the moment space runs out.
    QFile filler(QStringLiteral("filler"));
    QVERIFY(filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
    const QByteArray block(512, 'x');
    // Fills most of the space in 512-byte blocks.
    while (filler.write(block) > 0) { }
    // Single bytes then take up the remainder that is smaller than a block, so not even one byte
    // is left free.
    while (filler.write(block.constData(), 1) > 0) { }
}

// Each obstacle's row name, and what the user is told of it when saving and when reading; no
// reading reason where the file looks simply missing, or opens and reads.
struct ObstacleCase
{
    Obstacle obstacle;
    const char *row;
    // Null for obstacles that no save test uses.
    const char16_t *saveReason;
    const char16_t *readReason;
};

// One row per Obstacle value. saveReason and readReason turn a null entry into an empty string,
// which callers take to mean no reason is expected.
const ObstacleCase obstacleCases[] = {
    {Obstacle::NoFolder, "no src folder", u"Папка «src» не найдена.", nullptr},
    {Obstacle::DirectoryInTheWay, "directory in the way", u"На месте файла находится папка.",
        u"На месте файла находится папка."},
    {Obstacle::ReadOnlyFile, "read-only file", u"Файл защищён от записи.", nullptr},
    {Obstacle::UnreadableFile, "unreadable file", nullptr, u"Нет права на чтение файла."},
    {Obstacle::ReadOnlyFolder, "read-only folder", u"Нет права на запись в папку «src».", nullptr},
    {Obstacle::WriteCutShort, "write cut short", u"Превышен допустимый размер файла.", nullptr},
    {Obstacle::DiskFull, "disk full", u"Недостаточно места на диске.", nullptr},
    {Obstacle::ReadError, "read error", nullptr, u"Ошибка ввода-вывода."},
    {Obstacle::OthersFileInSharedFolder, "another user's file in a shared folder",
        u"Нет права заменить прежний файл новым.", nullptr},
};

const ObstacleCase &caseOf(Obstacle obstacle)
{
    // A linear search of the table. The assertion fires in debug builds when an obstacle has no
    // row.
    const auto found = std::find_if(std::begin(obstacleCases), std::end(obstacleCases),
        [obstacle](const ObstacleCase &c) { return c.obstacle == obstacle; });
    Q_ASSERT_X(found != std::end(obstacleCases), "caseOf", "an obstacle without its case");
    return *found;
}

QString saveReason(Obstacle obstacle)
{
    return QString::fromUtf16(caseOf(obstacle).saveReason);
}

QString readReason(Obstacle obstacle)
{
    return QString::fromUtf16(caseOf(obstacle).readReason);
}

QString saveWarning(Obstacle obstacle)
{
    // The full warning: a fixed sentence naming the file, a blank line, then the reason.
    // failedSaveWarns compares the message box text with this exactly.
    return u"Не удалось сохранить сведения об организации в файл «src/setting.conf».\n\n"_s + saveReason(obstacle);
}

QString readWarning(Obstacle obstacle)
{
    // Used only for obstacles with a read reason; for the others the text would end in the blank
    // line.
    return u"Не удалось прочитать сведения об организации из файла «src/setting.conf».\n\n"_s + readReason(obstacle);
}

} // namespace

// Registers Obstacle so it can serve as a QTest column type and be taken with QFETCH.
Q_DECLARE_METATYPE(Obstacle)

// Skips what the running system cannot show; the runner shows those cases as an
// unprivileged user with a small file system at hand.
#define SKIP_UNSHOWABLE(obstacle)                                                                                      \
    do {                                                                                                               \
        if ((obstacle == Obstacle::ReadOnlyFile || obstacle == Obstacle::UnreadableFile                                \
                || obstacle == Obstacle::ReadOnlyFolder)                                                               \
            && runningAsRoot())                                                                                        \
            QSKIP("permissions do not stop root");                                                                     \
        if (obstacle == Obstacle::WriteCutShort && !canCutWritesShort)                                                 \
            QSKIP("the file size limit is lowered on Linux only");                                                     \
        if (obstacle == Obstacle::DiskFull && smallDiskFolder().isEmpty())                                             \
            QSKIP("no small file system to fill (SMALL_DISK_DIR)");                                                    \
        if (obstacle == Obstacle::ReadError && !QFileInfo(failingReadTarget).isFile())                                 \
            QSKIP("no /proc/self/mem to fail a read");                                                                 \
        if (obstacle == Obstacle::OthersFileInSharedFolder && sharedFolder().isEmpty())                                \
            QSKIP("no shared folder with another user's file (SHARED_FOLDER_DIR)");                                    \
    } while (false)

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
    // QtTest calls init before every test row and cleanup after it.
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
    void markLikeNamesReadBack_data();
    void markLikeNamesReadBack();
    void writeReplacesWholeFile();
    void writableFileInReadOnlyFolder_data();
    void writableFileInReadOnlyFolder();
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
    void acceptStoresEditedTexts_data();
    void acceptStoresEditedTexts();
    void longFieldsReadBackWhole_data();
    void longFieldsReadBackWhole();
    void okWithoutEditsStoresWhatIsShown_data();
    void okWithoutEditsStoresWhatIsShown();
    void cancelKeepsFileAndMembers();
    void unreadableFileWarnsFirst_data();
    void unreadableFileWarnsFirst();
    void failedSaveWarns_data();
    void failedSaveWarns();

private:
    void addObstacleRows(const QList<Obstacle> &obstacles);
    // Stages one obstacle around src/setting.conf, writing oldBytes wherever a file is wanted. It
    // may change the working directory.
    void prepare(Obstacle obstacle, const QByteArray &oldBytes);
    // The organization details the main window holds.
    static OrganizationDetails members(const MainWindowImpl &window)
    {
        return {window.organizationName, window.organizationAddress, window.organizationContacts};
    }

    // Optional, so that every row gets a new folder and cleanup can remove it at a chosen moment.
    std::optional<QTemporaryDir> m_dir;
    // Set only by prepare for DiskFull, and removed in cleanup like the main folder.
    std::optional<QTemporaryDir> m_smallDiskDir;
    // Restored by cleanup before the folders are removed, so the process is never left inside a
    // deleted folder.
    QString m_previousDir;
};

void tst_Settings::init()
{
    m_previousDir = QDir::currentPath();
    // emplace creates a new, uniquely named temporary folder.
    m_dir.emplace();
    QVERIFY(m_dir->isValid());
    // From here on, every relative path, and the "." that snapshot lists, points into this folder.
    QVERIFY(QDir::setCurrent(m_dir->path()));
}

void tst_Settings::cleanup()
{
    // Leaves the temporary folder, and also the shared folder that prepare may have entered.
    QDir::setCurrent(m_previousDir);
    // Let the temporary folders be removed whatever a test did to the permissions.
    const auto unlock = [](const std::optional<QTemporaryDir> &dir) {
        if (!dir)
            return;
        // Gives src back its owner's write right, so its entries can be deleted even after a test
        // locked the folder.
        if (QFileInfo(dir->filePath(QStringLiteral("src"))).isDir())
            QFile::setPermissions(dir->filePath(QStringLiteral("src")), readOnlyFolder | QFile::WriteOwner);
        const QFileInfo file(dir->filePath(settingsPath));
        // Symlinks are skipped because chmod would change their target. Write-only and read-only
        // files get read and write access back.
        if (file.isFile() && !file.isSymLink())
            QFile::setPermissions(dir->filePath(settingsPath), QFile::ReadOwner | QFile::WriteOwner);
    };
    // reset removes each folder from disk once its permissions allow it.
    unlock(m_smallDiskDir);
    unlock(m_dir);
    m_smallDiskDir.reset();
    m_dir.reset();
}

void tst_Settings::decode_data()
{
    addDetailsColumns();
    // In these rows, fields are split at line feeds, and a carriage return is dropped only before
    // a line feed or at the end of the file. Lines after the third are ignored, and without a mark
    // the bytes read as Windows-1251.
    addDetailsRow("empty file", "", "", "", "");
    addDetailsRow("two line feeds", "\n\n", "", "", "");
    addDetailsRow(
        "name only, no line end", "\xCE\xCE\xCE \xAB\xC0\xE9\xE1\xEE\xEB\xE8\xF2\xBB", u"ООО «Айболит»"_s, "", "");
    addDetailsRow("CRLF line ends", "a\r\nb\r\nc\r\n", "a", "b", "c");
    addDetailsRow("empty line ending in CRLF", "\xCA\xEB\xE8\xED\xE8\xEA\xE0\r\n\r\n\xF2\xE5\xEB. 123", u"Клиника"_s,
        "", u"тел. 123"_s);
    addDetailsRow("carriage return ending the file", "a\nb\nc\r", "a", "b", "c");
    addDetailsRow("carriage return ending a one-line file", "a\r", "a", "", "");
    // Only one carriage return directly before a line feed is dropped: "c\r\r\n" leaves "c\r" for
    // the address, and the lone one in "a\rb" stays.
    addDetailsRow("other carriage returns kept", "a\rb\nc\r\r\nd", "a\rb", "c\r", "d");
    addDetailsRow("line feed after the third field", "a\nb\nc\n", "a", "b", "c");
    addDetailsRow("more than three lines", "a\nb\nc\nd\ne", "a", "b", "c");
    addDetailsRow("blank first line", "\nb\nc", "", "b", "c");
    addDetailsRow("blanks and tabs kept", " a \n\tb\t\n  ", " a ", "\tb\t", "  ");
    addDetailsRow("Cyrillic letters and signs", "\xC0\n\xB8\n\xB9", u"А"_s, u"ё"_s, u"№"_s);
    // The length 6 is given explicitly, so the embedded NUL bytes stay part of the data instead of
    // ending the literal.
    addDetailsRow("NUL bytes", QByteArray("a\0b\n\0\n", 6), QString::fromUtf16(u"a\0b", 3), QString(QChar(0)), "");
    addDetailsRow("UTF-8 BOM", QByteArray::fromHex("efbbbf d081c3a9 0a 62 0a"), u"Ёé"_s, "b", "");
    // A mark followed by nothing gives three empty fields.
    addDetailsRow("UTF-8 BOM alone", QByteArray::fromHex("efbbbf"), "", "", "");
    // A byte-order mark at the start chooses UTF-16 or UTF-32 and the byte order. Line ends are
    // then the encoded line feed and carriage return.
    addDetailsRow("UTF-16 LE BOM", QByteArray::fromHex("fffe 0104 e900 0a00 6200 0a00"), u"Ёé"_s, "b", "");
    addDetailsRow("UTF-16 BE BOM", QByteArray::fromHex("feff 0401 00e9 000a 0062 000a"), u"Ёé"_s, "b", "");
    addDetailsRow("UTF-16 LE BOM with CRLF", QByteArray::fromHex("fffe 6100 0d00 0a00 6200"), "a", "b", "");
    addDetailsRow("UTF-32 LE BOM", QByteArray::fromHex("fffe0000 01040000 e9000000 0a000000 62000000 0a000000"),
        u"Ёé"_s, "b", "");
    addDetailsRow("UTF-32 BE BOM", QByteArray::fromHex("0000feff 00000401 000000e9 0000000a 00000062 0000000a"),
        u"Ёé"_s, "b", "");
    // The file is read in pieces of 64 KiB; the first ends in the lead byte of a sequence
    // that the line feed after it breaks.
    addDetailsRow("broken UTF-8 sequence at the end of a read",
        QByteArray::fromHex("efbbbf") + QByteArray(65532, 'a') + QByteArray::fromHex("f40a620a63"),
        QString(65532, u'a') + QChar::ReplacementCharacter, "b", "c");
}

void tst_Settings::decode()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, name);
    QFETCH(QString, address);
    QFETCH(QString, contacts);

    // decode works on bytes in memory and touches no file.
    COMPARE_DETAILS(SettingsFile::decode(bytes), name, address, contacts);
}

void tst_Settings::undefinedByteIsOneCharacter()
{
    // 0x98 has no letter in Windows-1251: it reads as the control character of the same
    // number, in its field, and is written back as it was.
    const QByteArray bytes("a\x98z\n\x98\nc");
    const OrganizationDetails details = SettingsFile::decode(bytes);
    COMPARE_DETAILS(details, u"a\u0098z"_s, u"\u0098"_s, "c");
    // Encoding the decoded fields gives back the very same bytes.
    QCOMPARE(SettingsFile::encode(details), bytes);
}

void tst_Settings::readLongLine_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("name");

    // 20 MiB in one field tests the file reader, not just decode, across hundreds of reads.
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
    // SettingsFile reads src/setting.conf under the working directory that init set.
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
    // Fields are joined by line feeds with nothing after the contacts, so three empty fields give
    // just two line feeds.
    addDetailsRow("three empty fields", "\n\n", "", "", "");
    // Null and empty fields encode the same way.
    addDetailsRow("null fields", "\n\n", QString(), QString(), QString());
    addDetailsRow("Cyrillic letters and signs", "\xC0\n\xB8\n\xB9", u"А"_s, u"ё"_s, u"№"_s);
    addDetailsRow("name only", "\xCE\xCE\xCE \xAB\xC0\xE9\xE1\xEE\xEB\xE8\xF2\xBB\n\n", u"ООО «Айболит»"_s, "", "");
    addDetailsRow("blanks and tabs kept", " a \n\tb\t\n  ", " a ", "\tb\t", "  ");
    // Anything Windows-1251 cannot hold becomes "?", and a surrogate pair, such as the emoji,
    // becomes a single "?".
    addDetailsRow("characters outside Windows-1251", "?\n?\n?", u"é"_s, u"中"_s, u"😀"_s);
    addDetailsRow("invisible characters outside Windows-1251", "a?b\n?\n?", u"a\u200Bb"_s, u"\uFEFF"_s, u"\u2028"_s);
    // Each lone surrogate becomes its own "?".
    addDetailsRow("unpaired surrogates", "?\n?x\n", QString(QChar(0xD800)), QString(QChar(0xDC00)) + u'x', "");
    // Each line feed or carriage return inside a field becomes one space, so a field can never
    // split into two lines. The CRLF row below shows two spaces for its two characters.
    addDetailsRow("line feed inside a field", "a b\n\n", "a\nb", "", "");
    addDetailsRow("CRLF inside a field", "\na  b\n", "", "a\r\nb", "");
    addDetailsRow("line breaks in every field", "1 2\n3 4\n5 ", "1\n2", "3\r4", "5\n");
    addDetailsRow("NUL kept", QByteArray("a\0b\n\n", 5), QString::fromUtf16(u"a\0b", 3), "", "");
    // Windows-1251 bytes that would begin like a byte-order mark: UTF-8 behind its mark.
    addDetailsRow("name like a UTF-16 LE mark", QByteArray::fromHex("efbbbf d18fd18ed09ed09ed09e 0a 61 0a 62"),
        u"яюООО"_s, "a", "b");
    addDetailsRow("name like a UTF-16 BE mark", QByteArray::fromHex("efbbbf d18ed18f 0a 0a"), u"юя"_s, "", "");
    addDetailsRow("name like a UTF-8 mark", QByteArray::fromHex("efbbbf d0bfc2bbd197 31 0a 0a"), u"п»ї1"_s, "", "");
    addDetailsRow("name like a UTF-32 LE mark", QByteArray::fromHex("efbbbf d18fd18e 00 00 0a 0a"),
        QString::fromUtf16(u"яю\0\0", 4), "", "");
    addDetailsRow("name like a UTF-32 BE mark", QByteArray::fromHex("efbbbf 00 00 d18ed18f 0a 0a"),
        QString::fromUtf16(u"\0\0юя", 4), "", "");
    // Even behind the UTF-8 mark, characters outside Windows-1251 still become "?" and line breaks
    // still become spaces.
    addDetailsRow("mark-like name with what Windows-1251 cannot hold",
        QByteArray::fromHex("efbbbf d18fd18e 3f 20 78 0a 3f 0a"), u"яю中\nx"_s, u"é"_s, "");
    // Only the first bytes of the file decide; mark-like bytes later in the name stay plain
    // Windows-1251.
    addDetailsRow("mark-like bytes after the start stay Windows-1251", "a\xFF\xFE\n\n", u"aяю"_s, "", "");
}

void tst_Settings::encode()
{
    QFETCH(QString, name);
    QFETCH(QString, address);
    QFETCH(QString, contacts);
    QFETCH(QByteArray, bytes);

    // The braces build OrganizationDetails in member order: name, address, contacts.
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
    // The same 253 bytes (256 minus line feed, carriage return and 0x98) go into each of the three
    // fields.
    const QByteArray bytes = all + '\n' + all + '\n' + all;
    const OrganizationDetails details = SettingsFile::decode(bytes);
    // Each of the 253 bytes decodes to exactly one character.
    QCOMPARE(details.name.size(), all.size());
    QCOMPARE(SettingsFile::encode(details), bytes);
}

void tst_Settings::markLikeNamesReadBack_data()
{
    QTest::addColumn<QString>("name");

    QTest::newRow("UTF-16 LE mark") << u"яюООО"_s;
    QTest::newRow("UTF-16 BE mark") << u"юя Поликлиника"_s;
    QTest::newRow("UTF-8 mark") << u"п»ї"_s;
    QTest::newRow("UTF-32 LE mark") << QString::fromUtf16(u"яю\0\0", 4);
    QTest::newRow("UTF-32 BE mark") << QString::fromUtf16(u"\0\0юя", 4);
    QTest::newRow("mark alone") << u"яю"_s;
}

void tst_Settings::markLikeNamesReadBack()
{
    QFETCH(QString, name);

    QVERIFY(QDir().mkdir(QStringLiteral("src")));
    const OrganizationDetails saved {name, u"ул. Мира, 1"_s, u"тел. 123"_s};
    // The same object writes and then reads, so this covers the mark-driven UTF-8 path in both
    // directions.
    SettingsFile file;
    QVERIFY2(file.write(saved), qPrintable(file.errorString()));
    OrganizationDetails read;
    QVERIFY(file.read(&read));
    COMPARE_DETAILS(read, saved.name, saved.address, saved.contacts);
}

void tst_Settings::writeReplacesWholeFile()
{
    QVERIFY(QDir().mkdir(QStringLiteral("src")));
    SettingsFile file;
    QVERIFY2(file.write({u"Поликлиника"_s, "", ""}), qPrintable(file.errorString()));
    // The file is created when it did not exist.
    QCOMPARE(readBytes(settingsPath), QByteArray("\xCF\xEE\xEB\xE8\xEA\xEB\xE8\xED\xE8\xEA\xE0\n\n"));

    // A longer old file with CRLF line ends and a fourth line is then written over.
    writeBytes(settingsPath, "old name\r\nold address\r\nold contacts\r\nfourth line\r\n");
    QVERIFY2(file.write({"n", "a", "c"}), qPrintable(file.errorString()));
    // Only the three new fields remain, with no trailing old bytes and no temporary file beside
    // the target.
    QCOMPARE(snapshot(), QStringList({"./src <folder>", "./src/setting.conf 6e 0a 61 0a 63"}));
}

void tst_Settings::writableFileInReadOnlyFolder_data()
{
    QTest::addColumn<bool>("cutShort");

    QTest::newRow("saved in place") << false;
    QTest::newRow("write cut short") << true;
}

// A folder that may not be written holding a file that may: the file is written in
// place, and a write that fails there is still reported.
void tst_Settings::writableFileInReadOnlyFolder()
{
    QFETCH(bool, cutShort);
    // Root ignores the folder's mode, so the case cannot be shown then.
    SKIP_UNSHOWABLE(Obstacle::ReadOnlyFolder);
    if (cutShort)
        SKIP_UNSHOWABLE(Obstacle::WriteCutShort);

    QVERIFY(QDir().mkdir(QStringLiteral("src")));
    writeBytes(settingsPath, "old name\nold address\nold contacts");
    // Locked only after the file exists: from now on no new entry can be made in src, so the save
    // can succeed only by writing into the existing file.
    QVERIFY(QFile::setPermissions(QStringLiteral("src"), readOnlyFolder));

    SettingsFile file;
    bool written = false;
    {
        // The braces end the limit before any checks run. The new text takes 9 bytes in
        // Windows-1251 (five letters, a, c and two line feeds), one more than the limit of 8.
        std::optional<FileSizeLimit> limit;
        if (cutShort)
            limit.emplace(8);
        written = file.write({u"Новое"_s, "a", "c"});
    }
    if (cutShort) {
        QVERIFY(!written);
        QCOMPARE(file.errorString(), u"Превышен допустимый размер файла."_s);
        // After a cut-short write in place, only the report is checked, not what the file holds.
        return;
    }
    QVERIFY2(written, qPrintable(file.errorString()));
    QCOMPARE(snapshot(), QStringList({"./src <folder>", "./src/setting.conf cd ee e2 ee e5 0a 61 0a 63"}));
}

void tst_Settings::addObstacleRows(const QList<Obstacle> &obstacles)
{
    QTest::addColumn<Obstacle>("obstacle");

    for (Obstacle obstacle : obstacles)
        QTest::newRow(caseOf(obstacle).row) << obstacle;
}

void tst_Settings::prepare(Obstacle obstacle, const QByteArray &oldBytes)
{
    // NoFolder leaves the working folder empty.
    if (obstacle == Obstacle::NoFolder)
        return;
    if (obstacle == Obstacle::OthersFileInSharedFolder) {
        // Works outside the test's own folder. The runner's file there is writable by anyone, so
        // the old bytes can be put into it, but the sticky bit forbids replacing it.
        QVERIFY(QDir::setCurrent(sharedFolder()));
        writeBytes(settingsPath, oldBytes);
        return;
    }
    if (obstacle == Obstacle::DiskFull) {
        // QTemporaryDir replaces the XXXXXX part of the template, so the folder gets a unique name
        // on the small file system.
        m_smallDiskDir.emplace(QDir(smallDiskFolder()).filePath(QStringLiteral("XXXXXX")));
        QVERIFY(m_smallDiskDir->isValid());
        // src and the settings file are then created on the small file system, not under m_dir.
        QVERIFY(QDir::setCurrent(m_smallDiskDir->path()));
    }
    QVERIFY(QDir().mkdir(QStringLiteral("src")));
    if (obstacle == Obstacle::DirectoryInTheWay) {
        // A folder at the file's own path stops both reading and writing.
        QVERIFY(QDir().mkdir(settingsPath));
        return;
    }
    if (obstacle == Obstacle::ReadOnlyFolder) {
        // The folder is left empty, so a save would have to create a new entry.
        QVERIFY(QFile::setPermissions(QStringLiteral("src"), readOnlyFolder));
        return;
    }
    if (obstacle == Obstacle::ReadError) {
        // The settings path becomes a symlink to the file that fails when read.
        QVERIFY(QFile::link(failingReadTarget, settingsPath));
        return;
    }
    writeBytes(settingsPath, oldBytes);
    if (obstacle == Obstacle::ReadOnlyFile)
        QVERIFY(QFile::setPermissions(settingsPath, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    if (obstacle == Obstacle::UnreadableFile)
        QVERIFY(QFile::setPermissions(settingsPath, QFile::WriteOwner));
    // The disk is filled after the old file is written, so the old file stays whole and readable
    // while only the new save lacks room.
    if (obstacle == Obstacle::DiskFull)
        fillDisk();
}

void tst_Settings::readFailures_data()
{
    addObstacleRows({Obstacle::NoFolder, Obstacle::DirectoryInTheWay, Obstacle::UnreadableFile, Obstacle::ReadError});
}

void tst_Settings::readFailures()
{
    QFETCH(Obstacle, obstacle);
    SKIP_UNSHOWABLE(obstacle);
    prepare(obstacle, "a\nb\nc");

    // Preset values show that a failed read leaves the caller's fields alone.
    OrganizationDetails details {"kept name", "kept address", "kept contacts"};
    SettingsFile file;
    QVERIFY(!file.read(&details));
    COMPARE_DETAILS(details, "kept name", "kept address", "kept contacts");
    // NoFolder has no read reason, so only the result and the untouched fields are checked for it.
    if (!readReason(obstacle).isEmpty())
        QCOMPARE(file.errorString(), readReason(obstacle));
}

void tst_Settings::writeFailures_data()
{
    addObstacleRows({Obstacle::NoFolder, Obstacle::DirectoryInTheWay, Obstacle::ReadOnlyFile, Obstacle::ReadOnlyFolder,
        Obstacle::WriteCutShort, Obstacle::DiskFull, Obstacle::OthersFileInSharedFolder});
}

void tst_Settings::writeFailures()
{
    QFETCH(Obstacle, obstacle);
    SKIP_UNSHOWABLE(obstacle);
    prepare(obstacle, "old name\nold address\nold contacts");
    // The snapshot is taken after staging, so a filler file or the old file is part of it.
    const QStringList before = snapshot();

    SettingsFile file;
    bool written = true;
    {
        // The limit covers only the write, so snapshot below can read freely.
        std::optional<FileSizeLimit> limit;
        if (obstacle == Obstacle::WriteCutShort)
            limit.emplace(8);
        written = file.write({u"Новое название"_s, u"Новый адрес"_s, u"Новые контакты"_s});
    }
    QVERIFY(!written);
    // Nothing at all changed on disk: not the old file, and no temporary file was left behind.
    QCOMPARE(snapshot(), before);
    // errorString holds the bare reason, without the header that the warning adds.
    QCOMPARE(file.errorString(), saveReason(obstacle));
}

void tst_Settings::form()
{
    SetDialog dialog;
    // qt_metacast finds SetDialog itself, its Ui::SetDialog base at that base's address, and
    // QDialog. The Ui_SetDialog name and a null name are not recognized.
    QCOMPARE(dialog.qt_metacast("SetDialog"), static_cast<void *>(&dialog));
    QCOMPARE(dialog.qt_metacast("Ui::SetDialog"), static_cast<void *>(static_cast<Ui::SetDialog *>(&dialog)));
    QCOMPARE(dialog.qt_metacast("QDialog"), static_cast<void *>(&dialog));
    QCOMPARE(dialog.qt_metacast("Ui_SetDialog"), nullptr);
    QCOMPARE(dialog.qt_metacast(nullptr), nullptr);
    // An equal method count means SetDialog declares no signals, slots or invokables of its own.
    QCOMPARE(dialog.metaObject()->methodCount(), QDialog::staticMetaObject.methodCount());

    QCOMPARE(dialog.windowTitle(), u"Информация об организации"_s);
    QCOMPARE(dialog.size(), QSize(687, 223));
    QCOMPARE(dialog.font().pointSize(), 12);

    auto *grid = dialog.findChild<QGridLayout *>(QStringLiteral("gridLayout"));
    QVERIFY(grid);
    QCOMPARE(dialog.layout(), static_cast<QLayout *>(grid));
    // Rows 0 to 7 of the single column, top to bottom. The null entry marks row 6, which must hold
    // a spacer rather than a widget.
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
    // The focus chain wraps back to the dialog, which ends the walk. Only widgets that accept Tab
    // focus are kept.
    for (QWidget *widget = dialog.nextInFocusChain(); widget != &dialog; widget = widget->nextInFocusChain()) {
        if (widget->focusPolicy() & Qt::TabFocus)
            chain << widget;
    }
    const QList<QWidget *> expectedChain = {box->button(QDialogButtonBox::Ok), box->button(QDialogButtonBox::Cancel),
        dialog.organizationNameLineEdit, dialog.organizationAdressLineEdit, dialog.organizationContactsLineEdit};
    QCOMPARE(chain.size(), 5);
    // The two buttons are compared as a set because QDialogButtonBox orders Ok and Cancel by
    // platform; the three fields must follow in exact order.
    QCOMPARE(QSet<QWidget *>(chain.begin(), chain.begin() + 2),
        QSet<QWidget *>(expectedChain.begin(), expectedChain.begin() + 2));
    QCOMPARE(chain.mid(2), expectedChain.mid(2));

    // Extra height goes to the blank space above the buttons.
    dialog.show();
    // activate applies the layout at once, so geometries are current without processing events.
    dialog.resize(687, 223);
    grid->activate();
    // gap is the distance from the contacts field's bottom to the top of the button box.
    const int gap = box->y() - dialog.organizationContactsLineEdit->geometry().bottom();
    const QRect nameEdit = dialog.organizationNameLineEdit->geometry();
    dialog.resize(687, 423);
    grid->activate();
    QCOMPARE(dialog.organizationNameLineEdit->geometry(), nameEdit);
    // Adding 200 pixels of height moves the name field not at all and widens the gap by exactly
    // 200, so the spacer took all of it.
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
    // An empty editName means the dialog is closed as a window; key is not used then.
    QTest::newRow("close button rejects") << QByteArray() << 0 << int(QDialog::Rejected);
}

void tst_Settings::keysCloseDialog()
{
    QFETCH(QByteArray, editName);
    QFETCH(int, key);
    QFETCH(int, result);

    // With src present, the loader opens without any warning box, so only the SetDialog handler is
    // needed.
    QVERIFY(QDir().mkdir(QStringLiteral("src")));
    SetDialog dialog;
    ModalDriver driver;
    QWidget *focused = nullptr;
    driver.expect("SetDialog", [&](QWidget *modal) {
        // Read as soon as the modal dialog is handed over, before any key moves the focus.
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
    // The widget with the focus must be one of the button box's buttons.
    QCOMPARE(focused->parentWidget(), static_cast<QWidget *>(dialog.buttonBox));
}

void tst_Settings::loaderFillsFields_data()
{
    addDetailsColumns();
    // The CRLF pairs are dropped, the blank and tab are kept, and the fourth line is not shown.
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
    // The constructor loads the file into the fields.
    SetDialog dialog;
    COMPARE_DETAILS(shownDetails(&dialog), name, address, contacts);
    // QVERIFY rather than QCOMPARE, for the 20 MiB row. Loading an existing file leaves its bytes
    // untouched.
    QVERIFY(readBytes(settingsPath) == bytes);
}

void tst_Settings::loaderCreatesMissingFile()
{
    QVERIFY(QDir().mkdir(QStringLiteral("src")));
    SetDialog dialog;
    // With src present and no file, the loader creates one holding three empty fields, the same
    // bytes that encode gives for empty details.
    QCOMPARE(readBytes(settingsPath), QByteArray("\n\n"));
    COMPARE_DETAILS(shownDetails(&dialog), "", "", "");
}

void tst_Settings::loaderLeavesFieldsEmpty_data()
{
    addObstacleRows({Obstacle::NoFolder, Obstacle::DirectoryInTheWay, Obstacle::UnreadableFile, Obstacle::ReadError});
}

void tst_Settings::loaderLeavesFieldsEmpty()
{
    QFETCH(Obstacle, obstacle);
    SKIP_UNSHOWABLE(obstacle);
    prepare(obstacle, "a\nb\nc");
    // Taken after staging, so the comparison at the end shows that the loader created nothing, not
    // even for NoFolder.
    const QStringList before = snapshot();

    // A file that is there but cannot be read is named in a warning before the dialog shows.
    ModalDriver driver;
    QString warning;
    // Only the obstacles that have a read reason (a folder in the way, an unreadable file, a
    // failing read) raise a warning. A missing src folder leaves the fields empty without one.
    if (!readReason(obstacle).isEmpty()) {
        driver.expect("QMessageBox", [&](QWidget *modal) {
            auto *box = static_cast<QMessageBox *>(modal);
            warning = box->text();
            QCOMPARE(box->icon(), QMessageBox::Warning);
            // Return presses the box's default button, so the loader goes on.
            QTest::keyClick(box, Qt::Key_Return);
        });
    }
    OrganizationDetails shown;
    // The dialog is built inside run, so the warning raised by its loader is driven. The dialog is
    // destroyed when the lambda returns.
    QCOMPARE(driver.run([&] {
        SetDialog dialog;
        shown = shownDetails(&dialog);
    }),
        QStringList());
    COMPARE_DETAILS(shown, "", "", "");
    if (!readReason(obstacle).isEmpty())
        QCOMPARE(warning, readWarning(obstacle));
    QCOMPARE(snapshot(), before);
}

void tst_Settings::acceptWithoutEditsRewritesFile()
{
    QVERIFY(QDir().mkdir(QStringLiteral("src")));
    // UTF-8 with a BOM, CRLF line ends and a fourth line.
    writeBytes(
        settingsPath, QByteArray::fromHex("efbbbf") + u" ООО «Ёлка» \r\nул. Мира, 1\r\n№ 5\r\nfourth\r\n"_s.toUtf8());

    // The window reads nothing at start: its details stay null until the dialog is accepted.
    MainWindowImpl window;
    // Null rather than merely empty: nothing has been assigned to these members yet.
    QVERIFY(window.organizationName.isNull());
    QVERIFY(window.organizationAddress.isNull());
    QVERIFY(window.organizationContacts.isNull());

    OrganizationDetails shown;
    QCOMPARE(showSettings(&window, QDialogButtonBox::Ok, &shown), QStringList());

    // Blanks at both ends of the name survive, the CR of each CRLF is dropped, and the fourth line
    // is not shown.
    COMPARE_DETAILS(shown, u" ООО «Ёлка» "_s, u"ул. Мира, 1"_s, u"№ 5"_s);
    COMPARE_DETAILS(members(window), shown.name, shown.address, shown.contacts);
    // Saving rewrites the file as Windows-1251 with line feeds, without a mark and with three
    // fields only.
    QCOMPARE(readBytes(settingsPath),
        QByteArray(" \xCE\xCE\xCE \xAB\xA8\xEB\xEA\xE0\xBB \n"
                   "\xF3\xEB. \xCC\xE8\xF0\xE0, 1\n"
                   "\xB9 5"));
}

void tst_Settings::acceptStoresEditedTexts_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("contacts");
    QTest::addColumn<QByteArray>("bytes");
    // storedAddress is what the next dialog shows after the file is read back; a line break typed
    // into a field has become a space by then.
    QTest::addColumn<QString>("storedAddress");

    // The byte literal is split where a digit follows a hex escape, such as "\xB9" "1"; otherwise
    // the digit would be read as part of the escape.
    QTest::newRow("Windows-1251, a line break in the address")
        << u"Клиника №1"_s << u"ул. Ленина, 1\nМосква"_s << u" тел. 123 "_s
        << QByteArray("\xCA\xEB\xE8\xED\xE8\xEA\xE0 \xB9"
                      "1\n"
                      "\xF3\xEB. \xCB\xE5\xED\xE8\xED\xE0, 1 \xCC\xEE\xF1\xEA\xE2\xE0\n"
                      " \xF2\xE5\xEB. 123 ")
        << u"ул. Ленина, 1 Москва"_s;
    // A name that begins like a byte-order mark is saved as UTF-8 behind a real mark.
    QTest::newRow("name beginning like a byte-order mark")
        << u"яюООО"_s << u"ул. Мира, 1"_s << u"тел. 123"_s
        << QByteArray::fromHex("efbbbf") + u"яюООО\nул. Мира, 1\nтел. 123"_s.toUtf8() << u"ул. Мира, 1"_s;
    QTest::newRow("blanks at both ends of every field")
        << u"  Клиника  "_s << u" ул. Мира, 1 "_s << u"   тел. 123 "_s
        << QByteArray("  \xCA\xEB\xE8\xED\xE8\xEA\xE0  \n \xF3\xEB. \xCC\xE8\xF0\xE0, 1 \n   \xF2\xE5\xEB. 123 ")
        << u" ул. Мира, 1 "_s;
}

void tst_Settings::acceptStoresEditedTexts()
{
    QFETCH(QString, name);
    QFETCH(QString, address);
    QFETCH(QString, contacts);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, storedAddress);

    QVERIFY(QDir().mkdir(QStringLiteral("src")));
    // An old file exists, so the dialog opens showing it, and enterText must replace each field.
    writeBytes(settingsPath, "old name\nold address\nold contacts");

    MainWindowImpl window;
    ModalDriver driver;
    OrganizationDetails typed;
    driver.expect("SetDialog", [&](QWidget *modal) {
        enterText(edit(modal, "organizationNameLineEdit"), name);
        enterText(edit(modal, "organizationAdressLineEdit"), address);
        enterText(edit(modal, "organizationContactsLineEdit"), contacts);
        // Captured before Ok, so it shows what the fields held when the dialog was accepted.
        typed = shownDetails(modal);
        QTest::mouseClick(button(modal, QDialogButtonBox::Ok), Qt::LeftButton);
    });
    QCOMPARE(driver.run([&] { window.settingAction->trigger(); }), QStringList());

    COMPARE_DETAILS(typed, name, address, contacts);
    COMPARE_DETAILS(members(window), typed.name, typed.address, typed.contacts);
    // The file holds exactly the encoded fields, with the old content gone.
    QCOMPARE(readBytes(settingsPath), bytes);

    // The next dialog shows what the file holds: still three fields.
    OrganizationDetails shown;
    QCOMPARE(showSettings(&window, QDialogButtonBox::Cancel, &shown), QStringList());
    COMPARE_DETAILS(shown, name, storedAddress, contacts);
}

void tst_Settings::longFieldsReadBackWhole_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("contacts");

    // The file is read in pieces of 64 KiB: the contacts begin right after one piece, or cross
    // from one piece into the next.
    const QString contacts = u"тел. 8 (800) 123-45-67, почта: info@example.ru"_s;
    // In Windows-1251, name and address each take 32767 bytes plus a line feed, 65536 in all, so
    // the contacts start exactly at the second piece.
    QTest::newRow("Windows-1251, contacts begin a piece") << QString(32767, u'Н') << QString(32767, u'А') << contacts;
    QTest::newRow("Windows-1251, contacts cross into the next piece")
        << QString(32767, u'Н') << QString(32750, u'А') << contacts;
    // A name like a byte-order mark makes the file UTF-8, two bytes to a letter.
    QTest::newRow("UTF-8, contacts cross into the third piece")
        << u"яю"_s + QString(32765, u'Н') << QString(32750, u'А') << contacts;
}

// Fields as long as a line edit holds, saved through the dialog, come back whole.
void tst_Settings::longFieldsReadBackWhole()
{
    QFETCH(QString, name);
    QFETCH(QString, address);
    QFETCH(QString, contacts);

    QVERIFY(QDir().mkdir(QStringLiteral("src")));
    MainWindowImpl window;
    ModalDriver driver;
    driver.expect("SetDialog", [&](QWidget *modal) {
        const std::pair<const char *, QString> fields[] = {{"organizationNameLineEdit", name},
            {"organizationAdressLineEdit", address}, {"organizationContactsLineEdit", contacts}};
        for (const auto &[field, text] : fields)
            pasteText(edit(modal, field), text);
        QTest::mouseClick(button(modal, QDialogButtonBox::Ok), Qt::LeftButton);
    });
    QCOMPARE(driver.run([&] { window.settingAction->trigger(); }), QStringList());
    QVERIFY(window.organizationName == name); // no QCOMPARE: a failure would print pages
    QVERIFY(window.organizationAddress == address);

    OrganizationDetails shown;
    QCOMPARE(showSettings(&window, QDialogButtonBox::Cancel, &shown), QStringList());
    // The contacts come after the piece boundary, so they are the field most likely to be cut or
    // misread there.
    QCOMPARE(shown.contacts, contacts);
    QVERIFY(shown.name == name);
    QVERIFY(shown.address == address);
}

void tst_Settings::okWithoutEditsStoresWhatIsShown_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("contacts");
    QTest::addColumn<QByteArray>("saved");

    // As Windows editors write it: the empty line stays empty, with no blank stored for its CR.
    QTest::newRow("empty line ending in CRLF")
        << QByteArray("\xCA\xEB\xE8\xED\xE8\xEA\xE0\r\n\r\n\xF2\xE5\xEB. 123") << u"Клиника"_s << u""_s << u"тел. 123"_s
        << QByteArray("\xCA\xEB\xE8\xED\xE8\xEA\xE0\n\n\xF2\xE5\xEB. 123");
    // Bytes that begin a character but end the file before it is complete are not shown, so
    // Ok stores no "?" that was never typed.
    QTest::newRow("UTF-8, lead byte last")
        << QByteArray::fromHex("efbbbf 616263 d0") << u"abc"_s << u""_s << u""_s << QByteArray("abc\n\n");
    QTest::newRow("UTF-8, carriage return before a cut sequence")
        << QByteArray::fromHex("efbbbf 61 0d e2") << u"a"_s << u""_s << u""_s << QByteArray("a\n\n");
    QTest::newRow("UTF-16 LE, odd byte last")
        << QByteArray::fromHex("fffe 6100 6200 63") << u"ab"_s << u""_s << u""_s << QByteArray("ab\n\n");
    QTest::newRow("UTF-32 LE, one byte of a character last")
        << QByteArray::fromHex("fffe0000 61000000 0a000000 62") << u"a"_s << u""_s << u""_s << QByteArray("a\n\n");
    QTest::newRow("UTF-8, cut sequence in the third field")
        << QByteArray::fromHex("efbbbf 78 0a 79 0a 7a d0") << u"x"_s << u"y"_s << u"z"_s << QByteArray("x\ny\nz");
}

void tst_Settings::okWithoutEditsStoresWhatIsShown()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, name);
    QFETCH(QString, address);
    QFETCH(QString, contacts);
    QFETCH(QByteArray, saved);

    QVERIFY(QDir().mkdir(QStringLiteral("src")));
    writeBytes(settingsPath, bytes);
    MainWindowImpl window;
    OrganizationDetails shown;
    // Ok with the fields untouched stores exactly what the dialog showed.
    QCOMPARE(showSettings(&window, QDialogButtonBox::Ok, &shown), QStringList());
    COMPARE_DETAILS(shown, name, address, contacts);
    QCOMPARE(readBytes(settingsPath), saved);
}

void tst_Settings::cancelKeepsFileAndMembers()
{
    QVERIFY(QDir().mkdir(QStringLiteral("src")));

    // The window creates no file at start; the dialog does.
    MainWindowImpl window;
    // Constructing the window leaves the folder as it was.
    QCOMPARE(snapshot(), QStringList({"./src <folder>"}));
    ModalDriver driver;
    QByteArray whileOpen;
    driver.expect("SetDialog", [&](QWidget *modal) {
        // Read while the dialog is open: the loader has already created the missing file before
        // the dialog is shown.
        whileOpen = readBytes(settingsPath);
        replaceText(edit(modal, "organizationNameLineEdit"), u"Не сохранять"_s);
        // The name is changed before Cancel, so the test shows that an edit is not stored.
        QTest::mouseClick(button(modal, QDialogButtonBox::Cancel), Qt::LeftButton);
    });
    QCOMPARE(driver.run([&] { window.settingAction->trigger(); }), QStringList());

    QCOMPARE(whileOpen, QByteArray("\n\n"));
    QCOMPARE(snapshot(), QStringList({"./src <folder>", "./src/setting.conf 0a 0a"}));
    // Cancel leaves the window's members null.
    QVERIFY(window.organizationName.isNull());
    QVERIFY(window.organizationAddress.isNull());
    QVERIFY(window.organizationContacts.isNull());
}

void tst_Settings::unreadableFileWarnsFirst_data()
{
    QTest::addColumn<bool>("accept");

    QTest::newRow("Cancel changes nothing") << false;
    QTest::newRow("Ok still saves") << true;
}

// A file that is there but cannot be read: the user is told before the empty dialog
// opens, and what the dialog then does stands as ever.
void tst_Settings::unreadableFileWarnsFirst()
{
    QFETCH(bool, accept);
    SKIP_UNSHOWABLE(Obstacle::UnreadableFile);
    prepare(Obstacle::UnreadableFile, "old name\nold address\nold contacts");
    const QStringList before = snapshot();

    MainWindowImpl window;
    ModalDriver driver;
    QString warning;
    QWidget *warningParent = nullptr;
    // The warning box is expected first, then the empty dialog.
    driver.expect("QMessageBox", [&](QWidget *modal) {
        auto *box = static_cast<QMessageBox *>(modal);
        warning = box->text();
        warningParent = box->parentWidget();
        QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
    });
    OrganizationDetails shown;
    driver.expect("SetDialog", [&](QWidget *modal) {
        shown = shownDetails(modal);
        replaceText(edit(modal, "organizationNameLineEdit"), u"Новое"_s);
        QTest::mouseClick(button(modal, accept ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel), Qt::LeftButton);
    });
    QCOMPARE(driver.run([&] { window.settingAction->trigger(); }), QStringList());

    QCOMPARE(warning, readWarning(Obstacle::UnreadableFile));
    // The warning is parented to the main window, which makes it modal over that window.
    QCOMPARE(warningParent, static_cast<QWidget *>(&window));
    COMPARE_DETAILS(shown, "", "", "");
    if (!accept) {
        QCOMPARE(snapshot(), before);
        QVERIFY(window.organizationName.isNull());
        return;
    }
    COMPARE_DETAILS(members(window), u"Новое"_s, "", "");
    // The save writes into the file even though the file cannot be read, so storedBytes lifts the
    // read restriction for a moment to see it.
    QCOMPARE(storedBytes(settingsPath), QByteArray("\xCD\xEE\xE2\xEE\xE5\n\n"));
}

void tst_Settings::failedSaveWarns_data()
{
    addObstacleRows({Obstacle::NoFolder, Obstacle::DirectoryInTheWay, Obstacle::ReadOnlyFile, Obstacle::ReadOnlyFolder,
        Obstacle::WriteCutShort, Obstacle::DiskFull, Obstacle::OthersFileInSharedFolder});
}

void tst_Settings::failedSaveWarns()
{
    QFETCH(Obstacle, obstacle);
    SKIP_UNSHOWABLE(obstacle);
    prepare(obstacle, "old name\nold address\nold contacts");
    // These are the obstacles under which the old file stays readable, so the dialog opens showing
    // it. For the rest, the fields open empty.
    const bool fileKept = obstacle == Obstacle::ReadOnlyFile || obstacle == Obstacle::WriteCutShort
        || obstacle == Obstacle::DiskFull || obstacle == Obstacle::OthersFileInSharedFolder;
    const QStringList before = snapshot();
    const OrganizationDetails typed {u"Новое название"_s, u"Новый адрес"_s, u"Новые контакты"_s};

    // A directory in the way is named once when the dialog opens, and again when the save fails.
    const auto expectReadWarning = [&](ModalDriver *driver) {
        if (readReason(obstacle).isEmpty())
            return;
        driver->expect("QMessageBox", [](QWidget *modal) { QTest::keyClick(modal, Qt::Key_Return); });
    };

    MainWindowImpl window;
    ModalDriver driver;
    // Declared outside the handler, so the limit can be set just before Ok. The loader has already
    // read the file by then, and only the save hits the limit.
    std::optional<FileSizeLimit> limit;
    OrganizationDetails shown;
    expectReadWarning(&driver);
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
        // The limit is lifted as soon as the warning shows; after run it is lifted again in case
        // no box appeared.
        limit.reset();
        auto *box = static_cast<QMessageBox *>(modal);
        warning = box->text();
        warningParent = box->parentWidget();
        const SetDialog *dialog = window.findChild<SetDialog *>();
        // The dialog is looked up among the window's children. A dialog that is not found counts
        // as still shown, so the test needs the dialog to exist and be hidden when the warning
        // appears.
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
    // The members take the typed values even though the save failed.
    COMPARE_DETAILS(members(window), typed.name, typed.address, typed.contacts);
    // The failed save left every file and folder as it was.
    QCOMPARE(snapshot(), before);

    QCOMPARE(icon, QMessageBox::Warning);
    QCOMPARE(warningParent, static_cast<QWidget *>(&window));
    QVERIFY(!dialogStillShown);
    QCOMPARE(warning, saveWarning(obstacle));

    // The next dialog shows what the file holds, not the members.
    ModalDriver again;
    expectReadWarning(&again);
    again.expect("SetDialog", [&](QWidget *modal) {
        shown = shownDetails(modal);
        // Escape rejects the dialog, so nothing is saved this time.
        QTest::keyClick(modal, Qt::Key_Escape);
    });
    QCOMPARE(again.run([&] { window.settingAction->trigger(); }), QStringList());
    if (fileKept)
        COMPARE_DETAILS(shown, "old name", "old address", "old contacts");
    else
        COMPARE_DETAILS(shown, "", "", "");
    // Rejecting the second dialog leaves the members with the values typed earlier.
    QCOMPARE(window.organizationName, typed.name);
}

QTEST_MAIN(tst_Settings)
#include "tst_settings.moc"
