#include "platform/IniFile.h"

#include "framework/Gbk.h"

#include <QFile>
#include <QList>
#include <QSaveFile>

#include <optional>

namespace vorlik::platform::ini {
namespace {

// The file's lines, each with its own line end, so that a rewrite can hand back untouched lines as
// the exact bytes it found (other programs' files may mix LF and CR LF, or hold non-GBK bytes).
QList<QByteArray> splitKeepingEnds(const QByteArray& bytes) {
    QList<QByteArray> lines;
    qsizetype start = 0;
    while (start < bytes.size()) {
        const qsizetype end = bytes.indexOf('\n', start);
        const qsizetype next = end < 0 ? bytes.size() : end + 1;
        lines.append(bytes.mid(start, next - start));
        start = next;
    }
    return lines;
}

// Calls `take` with each line of the file, its line end included, without copying it.
template <typename Take>
void forEachLine(QByteArrayView bytes, Take take) {
    qsizetype start = 0;
    while (start < bytes.size()) {
        const qsizetype end = bytes.indexOf('\n', start);
        const qsizetype next = end < 0 ? bytes.size() : end + 1;
        take(bytes.sliced(start, next - start));
        start = next;
    }
}

QString lineText(QByteArrayView line) {
    return gbk::decode(line).trimmed();
}

// "[name]" -> name; nothing for any other line.
std::optional<QString> sectionName(const QString& line) {
    if (!line.startsWith(u'['))
        return std::nullopt;
    const qsizetype close = line.indexOf(u']');
    if (close < 0)
        return std::nullopt;
    return line.mid(1, close - 1).trimmed();
}

// "key = value" -> key; nothing for comments and lines without "=".
std::optional<QString> keyName(const QString& line) {
    if (line.startsWith(u';'))
        return std::nullopt;
    const qsizetype equals = line.indexOf(u'=');
    if (equals < 0)
        return std::nullopt;
    return line.left(equals).trimmed();
}

bool sameName(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Whether a line built from these names and this value reads back as exactly them: a line break would
// start a line of its own (another key, another section), an "=" in a key would move the split, and a
// name with a character that GBK cannot hold would be stored as another name.
bool fitsOneLine(const QString& section, const QString& key, const QString& value) {
    const auto breaksLine = [](const QString& text) { return text.contains(u'\n') || text.contains(u'\r'); };
    return !breaksLine(section) && !breaksLine(key) && !breaksLine(value) && !section.contains(u']') &&
           !key.isEmpty() && !key.contains(u'=') && !key.startsWith(u'[') && !key.startsWith(u';') &&
           gbk::canEncode(section) && gbk::canEncode(key);
}

QByteArray readAll(const QString& path) {
    // Unbuffered: the whole file is read in one go, without filling a buffer of its own first.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return {};
    return file.readAll();
}

} // namespace

Contents::Contents(const QByteArray& bytes) {
    forEachLine(bytes, [this](QByteArrayView raw) {
        const QString line = lineText(raw);
        if (const auto name = sectionName(line)) {
            m_sections.append(*name);
            return;
        }
        if (m_sections.isEmpty())
            return; // before any header: in no section
        if (const auto name = keyName(line)) {
            QString value = line.mid(line.indexOf(u'=') + 1).trimmed();
            if (value.size() >= 2 && ((value.startsWith(u'"') && value.endsWith(u'"')) ||
                                      (value.startsWith(u'\'') && value.endsWith(u'\''))))
                value = value.mid(1, value.size() - 2);
            m_entries.append({m_sections.size() - 1, *name, value});
        }
    });
}

Contents Contents::load(const QString& path) {
    return Contents(readAll(path));
}

std::optional<QString> Contents::find(const QString& givenSection, const QString& givenKey) const {
    // Names are compared as the file holds them: without blanks around them. The first key line of
    // any header of the section counts (a section may be opened more than once).
    const QString section = givenSection.trimmed(), key = givenKey.trimmed();
    for (const Entry& entry : m_entries)
        if (sameName(entry.key, key) && sameName(m_sections[entry.section], section))
            return entry.value;
    return std::nullopt;
}

QString read(const QString& path, const QString& section, const QString& key) {
    return find(path, section, key).value_or(QString());
}

std::optional<QString> find(const QString& path, const QString& section, const QString& key) {
    return Contents::load(path).find(section, key);
}

bool write(const QString& path, const QString& givenSection, const QString& givenKey, const QString& value) {
    const QString section = givenSection.trimmed(), key = givenKey.trimmed();
    if (!fitsOneLine(section, key, value))
        return false;
    QList<QByteArray> lines = splitKeepingEnds(readAll(path));
    const QByteArray entry = gbk::encode(QString(key + u'=' + value)) + "\r\n";

    // Where the section starts and where its last non-blank line is; the key line if it exists.
    qsizetype sectionLine = -1, lastContent = -1, keyLine = -1;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString line = lineText(lines[i]);
        if (const auto name = sectionName(line)) {
            if (sectionLine >= 0)
                break; // the section ended
            if (sameName(*name, section))
                sectionLine = lastContent = i;
            continue;
        }
        if (sectionLine < 0)
            continue;
        if (!line.isEmpty())
            lastContent = i;
        if (const auto name = keyName(line); name && sameName(*name, key)) {
            keyLine = i;
            break;
        }
    }

    // A last line without its line end would run into whatever is appended after it.
    auto endLine = [&lines](qsizetype i) {
        if (!lines[i].endsWith('\n'))
            lines[i] += "\r\n";
    };
    if (keyLine >= 0) {
        lines[keyLine] = entry;
    } else if (sectionLine >= 0) {
        endLine(lastContent);
        lines.insert(lastContent + 1, entry);
    } else {
        if (!lines.isEmpty())
            endLine(lines.size() - 1);
        lines.append(gbk::encode(QString(u'[' + section + u']')) + "\r\n");
        lines.append(entry);
    }

    QByteArray bytes;
    for (const QByteArray& line : std::as_const(lines))
        bytes += line;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return false;
    return file.write(bytes) == bytes.size() && file.commit();
}

} // namespace vorlik::platform::ini
