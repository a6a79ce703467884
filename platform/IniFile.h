#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// INI files as the Windows profile routines read and write them: GBK text, CR LF line ends,
// "[section]" headers and "key=value" lines, section and key names compared without letter case.
// A file written by either side reads the same on the other.
namespace vorlik::platform::ini {

// The value of `key` in `section`, blanks around it removed (and one pair of surrounding quotes, as
// the profile routines do). A missing or unreadable file, section or key reads as the empty text.
QString read(const QString& path, const QString& section, const QString& key);

// The same, but nothing when the file, the section or the key is missing, so that a caller can tell
// a saved empty value from one that was never written.
std::optional<QString> find(const QString& path, const QString& section, const QString& key);

// A file read once, for a caller that looks up many keys: every look-up answers as find() and read()
// do on the file as it was read (they are built on it).
class Contents {
public:
    explicit Contents(const QByteArray& bytes);
    static Contents load(const QString& path); // a missing or unreadable file holds nothing
    std::optional<QString> find(const QString& section, const QString& key) const;
    QString read(const QString& section, const QString& key) const { return find(section, key).value_or(QString()); }

private:
    struct Entry {
        qsizetype section; // in m_sections
        QString key, value;
    };
    QStringList m_sections; // one per header, in file order
    QList<Entry> m_entries; // the key lines after a header, in file order
};

// Sets `key` in `section` to `value`, creating the file and the section when they are missing.
// Every other line of the file keeps its bytes. False when the file could not be written, and
// (leaving the file alone) for a value or name that cannot be stored on one line: a line break, an
// "=" in the key, a "]" in the section. Characters that GBK cannot hold are stored as "?".
bool write(const QString& path, const QString& section, const QString& key, const QString& value);

} // namespace vorlik::platform::ini
