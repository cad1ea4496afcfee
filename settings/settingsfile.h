#pragma once

#include <QByteArray>
#include <QString>

// The organization's details, in the order of the file's lines.
struct OrganizationDetails
{
    QString name;
    QString address;
    QString contacts;
};

// The settings file: three lines in Windows-1251 whatever the system locale,
// separated by bare line feeds, none after the last, no BOM. Only where those bytes
// would begin like a byte-order mark is the file written in UTF-8 behind its mark.
class SettingsFile
{
public:
    static QString defaultFileName();

    explicit SettingsFile(const QString &fileName = defaultFileName());

    QString fileName() const
    {
        return m_fileName;
    }
    bool exists() const;

    // False when the file cannot be opened or read; details are then left as they were, and
    // errorString() says why in Russian.
    bool read(OrganizationDetails *details);
    // All or nothing: on failure the previous file, if any, is left untouched, and
    // errorString() says why in Russian. The exception, on Unix-like systems only: a
    // writable file in a folder that may not be written is written in place, and a
    // write that fails there can leave it cut short.
    bool write(const OrganizationDetails &details);
    QString errorString() const
    {
        return m_errorString;
    }

    static OrganizationDetails decode(const QByteArray &bytes);
    static QByteArray encode(const OrganizationDetails &details);

private:
    QString m_fileName;
    QString m_errorString;
};
