#include "settingsfile.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTextCodec>

#include <initializer_list>

#ifdef Q_OS_WIN
#include <qt_windows.h>
#else
#include <cerrno>
#endif

namespace {

const qint64 chunkSize = 64 * 1024;

QTextCodec *windows1251()
{
    return QTextCodec::codecForName("Windows-1251");
}

// Reads like QTextStream::readLine with BOM detection on: a leading UTF-8, UTF-16 or
// UTF-32 BOM selects that encoding, a carriage return before a line feed or at the end of the data is
// dropped, nothing is trimmed, and the end of the data gives empty fields. False when the device
// fails to read: its error is not the end of the data.
bool readDetails(QIODevice *device, OrganizationDetails *details)
{
    QByteArray data;
    QTextCodec *codec = nullptr;
    // Decoding piece by piece only tells when three lines have come in: a sequence broken at the end
    // of a piece can cost the decoder the byte after it, so the fields come from decoding all that was
    // read in one go.
    QTextCodec::ConverterState pieceState;
    qsizetype lineFeeds = 0;
    for (;;) {
        QByteArray chunk(chunkSize, Qt::Uninitialized);
        const qint64 count = device->read(chunk.data(), chunkSize);
        if (count < 0)
            return false;
        if (count == 0)
            break;
        chunk.truncate(count);
        if (!codec)
            codec = QTextCodec::codecForUtfText(chunk, windows1251());
        data += chunk;
        lineFeeds += codec->toUnicode(chunk.constData(), int(chunk.size()), &pieceState).count(u'\n');
        // Lines after the third are never read.
        if (lineFeeds >= 3)
            break;
    }
    // With a state, as in a text stream, a character left unfinished at the end of the data is held
    // back rather than shown as a replacement character.
    QTextCodec::ConverterState state;
    const QString text = codec ? codec->toUnicode(data.constData(), int(data.size()), &state) : QString();

    OrganizationDetails read;
    QString *const fields[] = {&read.name, &read.address, &read.contacts};
    qsizetype start = 0;
    for (QString *field : fields) {
        if (start >= text.size())
            break;
        qsizetype end = text.indexOf(u'\n', start);
        const qsizetype next = end < 0 ? text.size() : end + 1;
        if (end < 0)
            end = text.size();
        if (end > start && text.at(end - 1) == u'\r')
            --end;
        *field = text.mid(start, end - start);
        start = next;
    }
    *details = read;
    return true;
}

// One byte per character; whatever Windows-1251 cannot hold becomes "?". The codec
// substitutes "?" itself for most such characters but drops invisible ones (U+200B,
// U+FEFF) without a trace, so characters that do not survive a round trip are
// replaced here.
QByteArray toWindows1251(const QString &text)
{
    QTextCodec *codec = windows1251();
    const QByteArray bytes = codec->fromUnicode(text);
    if (codec->toUnicode(bytes) == text)
        return bytes;

    QByteArray result;
    result.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        qsizetype length = 1;
        if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            length = 2;
        const QStringView character = QStringView(text).mid(i, length);
        const QByteArray encoded = codec->fromUnicode(character);
        const bool held = encoded.size() == 1 && codec->toUnicode(encoded) == character;
        result += held ? encoded.at(0) : '?';
        i += length - 1;
    }
    return result;
}

// A line break inside a field would start the next field, so each carriage return
// and line feed is stored as one blank.
QByteArray encodeField(QString text)
{
    text.replace(u'\r', u' ');
    text.replace(u'\n', u' ');
    return toWindows1251(text);
}

struct Cause
{
    int code;
    const char16_t *text;
};

// The causes of a failed read or write that have a name of their own, in Russian.
const Cause commonCauses[] = {
#ifdef Q_OS_WIN
    {ERROR_DISK_FULL, u"Недостаточно места на диске."},
    {ERROR_HANDLE_DISK_FULL, u"Недостаточно места на диске."},
    {ERROR_DISK_QUOTA_EXCEEDED, u"Превышена дисковая квота."},
    {ERROR_FILE_TOO_LARGE, u"Превышен допустимый размер файла."},
    {ERROR_IO_DEVICE, u"Ошибка ввода-вывода."},
    {ERROR_READ_FAULT, u"Ошибка ввода-вывода."},
    {ERROR_WRITE_FAULT, u"Ошибка ввода-вывода."},
    {ERROR_CRC, u"Ошибка ввода-вывода."},
    {ERROR_NETNAME_DELETED, u"Сетевой ресурс больше недоступен."},
#else
    {ENOSPC, u"Недостаточно места на диске."},
    {EDQUOT, u"Превышена дисковая квота."},
    {EFBIG, u"Превышен допустимый размер файла."},
    {EIO, u"Ошибка ввода-вывода."},
#endif
};

// Qt's words for the system's error, in Russian: the step's own cause or a common one by name
// (Qt words each error the same way every time), anything else as the step's text with Qt's own.
QString describeError(const QString &qtReason, const QString &otherwise, std::initializer_list<Cause> stepCauses = {})
{
    const auto named = [&qtReason](const auto &causes) -> const char16_t * {
        for (const Cause &cause : causes) {
            if (qtReason == qt_error_string(cause.code))
                return cause.text;
        }
        return nullptr;
    };
    const char16_t *text = named(stepCauses);
    if (!text)
        text = named(commonCauses);
    return text ? QString::fromUtf16(text) : otherwise.arg(qtReason);
}

// Why a save failed, in Russian: the usual causes by name, anything else with Qt's own text.
QString saveFailureReason(const QString &fileName, const QString &qtReason, bool opened)
{
    if (!opened) {
        const QFileInfo file(fileName);
        const QFileInfo folder(file.absolutePath());
        const QString folderName = QDir::toNativeSeparators(file.path());
        if (!folder.isDir())
            return QStringLiteral("Папка «%1» не найдена.").arg(folderName);
        if (file.isDir())
            return QStringLiteral("На месте файла находится папка.");
        if (file.exists() && !file.isWritable())
            return QStringLiteral("Файл защищён от записи.");
        if (!folder.isWritable())
            return QStringLiteral("Нет права на запись в папку «%1».").arg(folderName);
    }
    return describeError(qtReason, QStringLiteral("Ошибка записи: %1"));
}

// Why the new file, written whole, could not take the place of the old one.
QString replaceFailureReason(const QString &qtReason)
{
    // Denied in a shared folder with the sticky bit, say, where the old file is another user's.
    const char16_t *const denied = u"Нет права заменить прежний файл новым.";
    return describeError(qtReason, QStringLiteral("Не удалось заменить прежний файл новым: %1"),
        {
#ifdef Q_OS_WIN
            {ERROR_ACCESS_DENIED, denied},
#else
            {EPERM, denied},
            {EACCES, denied},
#endif
        });
}

// Why the file could not be read, in the same manner.
QString readFailureReason(const QString &fileName, const QString &qtReason)
{
    const QFileInfo file(fileName);
    if (file.isDir())
        return QStringLiteral("На месте файла находится папка.");
    if (file.exists() && !file.isReadable())
        return QStringLiteral("Нет права на чтение файла.");
    return describeError(qtReason, QStringLiteral("Ошибка чтения: %1"));
}

} // namespace

QString SettingsFile::defaultFileName()
{
    return QStringLiteral("src/setting.conf");
}

SettingsFile::SettingsFile(const QString &fileName)
    : m_fileName(fileName)
{
}

bool SettingsFile::exists() const
{
    return QFile::exists(m_fileName);
}

bool SettingsFile::read(OrganizationDetails *details)
{
    m_errorString.clear();
    QFile file(m_fileName);
    if (!file.open(QIODevice::ReadOnly) || !readDetails(&file, details)) {
        m_errorString = readFailureReason(m_fileName, file.errorString());
        return false;
    }
    return true;
}

bool SettingsFile::write(const OrganizationDetails &details)
{
    m_errorString.clear();
    const QByteArray bytes = encode(details);

    // QSaveFile refuses a read-only file and never creates the folder. Unbuffered, a
    // short write (disk full, file size limit) shows up here; buffered, commit() would
    // keep the truncated file.
    QSaveFile file(m_fileName);
    // A writable file in a folder that may not be written is written in place, as it
    // always could be (Qt falls back so on Unix-like systems only); every other save
    // replaces the file whole or not at all.
    file.setDirectWriteFallback(true);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        m_errorString = saveFailureReason(m_fileName, file.errorString(), false);
        return false;
    }
    for (qint64 written = 0; written < bytes.size();) {
        const qint64 count = file.write(bytes.constData() + written, bytes.size() - written);
        if (count <= 0) {
            m_errorString = saveFailureReason(m_fileName, file.errorString(), true);
            file.cancelWriting();
            return false;
        }
        written += count;
    }
    if (!file.commit()) {
        m_errorString = file.error() == QFileDevice::RenameError
            ? replaceFailureReason(file.errorString())
            : saveFailureReason(m_fileName, file.errorString(), true);
        return false;
    }
    return true;
}

OrganizationDetails SettingsFile::decode(const QByteArray &bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    OrganizationDetails details;
    readDetails(&buffer, &details);
    return details;
}

QByteArray SettingsFile::encode(const OrganizationDetails &details)
{
    const QByteArray bytes
        = encodeField(details.name) + '\n' + encodeField(details.address) + '\n' + encodeField(details.contacts);
    // Bytes that begin like a byte-order mark would be read back in that encoding: such a file
    // holds the same characters in UTF-8 behind its mark instead.
    if (QTextCodec::codecForUtfText(bytes, nullptr))
        return QByteArrayLiteral("\xEF\xBB\xBF") + windows1251()->toUnicode(bytes).toUtf8();
    return bytes;
}
