// INI files: parse, write one key, parse again. The key reads back as written and no other key of
// the file changes, whatever the file held before.
#include "framework/Gbk.h"
#include "fuzz/Check.h"
#include "platform/IniFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>

using namespace vorlik;
namespace ini = vorlik::platform::ini;

namespace {

QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly | QIODevice::Unbuffered) ? file.readAll() : QByteArray();
}

// Every section and key name that shows up in the file, found the plain way, and a few more.
void namesIn(const QByteArray& bytes, QStringList* sections, QStringList* keys) {
    for (const QByteArray& line : bytes.split('\n')) {
        const QString text = gbk::decode(line).trimmed();
        if (text.startsWith(u'[') && text.contains(u']'))
            sections->append(text.mid(1, text.indexOf(u']') - 1));
        else if (text.contains(u'='))
            keys->append(text.left(text.indexOf(u'=')));
        if (sections->size() > 16 || keys->size() > 16)
            break;
    }
}

bool sameName(const QString& a, const QString& b) {
    return a.trimmed().compare(b.trimmed(), Qt::CaseInsensitive) == 0;
}

QString storedValue(const QString& value) {
    QString text = gbk::decode(gbk::encode(value)).trimmed();
    if (text.size() >= 2 &&
        ((text.startsWith(u'"') && text.endsWith(u'"')) || (text.startsWith(u'\'') && text.endsWith(u'\''))))
        text = text.mid(1, text.size() - 2);
    return text;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // In memory where the system has it: every write is flushed to the disk before it counts.
    static QTemporaryDir dir(QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm/vorlik-fuzz-ini-XXXXXX")
                                                                         : QDir::tempPath() + u"/vorlik-fuzz-ini-XXXXXX");
    const QString path = dir.filePath(QStringLiteral("f.ini"));
    const QList<QByteArray> p = fuzz::parts(data, size, 4);
    const QByteArray before = p[0];
    const QString section = QString::fromUtf8(p[1]), key = QString::fromUtf8(p[2]), value = QString::fromUtf8(p[3]);
    {
        QFile file(path);
        FUZZ_CHECK(file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered), path);
        FUZZ_CHECK(file.write(before) == before.size(), path);
    }
    QStringList sections{section, QStringLiteral("s")}, keys{key, QStringLiteral("a")};
    namesIn(before, &sections, &keys);
    // Names the file reads alike are one name: reading it again tells nothing new.
    for (QStringList* names : {&sections, &keys}) {
        QStringList distinct;
        for (const QString& n : std::as_const(*names))
            if (std::none_of(distinct.begin(), distinct.end(), [&](const QString& d) { return sameName(d, n); }))
                distinct.append(n);
        *names = distinct;
    }
    // Every pair is looked up in one parse of the file (the single-key read is the same look-up).
    const ini::Contents contentsBefore(before);
    QList<QString> readBefore;
    for (const QString& s : sections)
        for (const QString& k : keys)
            readBefore.append(contentsBefore.read(s, k));

    const bool written = ini::write(path, section, key, value);
    const QByteArray after = readFile(path);
    if (!written) {
        FUZZ_CHECK(after == before, u"refused, yet the file changed"_qs);
        return 0;
    }
    const QString stored = ini::read(path, section, key);
    FUZZ_CHECK(stored == storedValue(value), section + u"/" + key + u" = " + stored + u", wrote " + value);
    const ini::Contents contentsAfter(after);
    qsizetype i = 0;
    for (const QString& s : sections) {
        for (const QString& k : keys) {
            const QString now = contentsAfter.read(s, k);
            if (!(sameName(s, section) && sameName(k, key)))
                FUZZ_CHECK(now == readBefore[i], s + u"/" + k + u" was " + readBefore[i] + u", now " + now);
            ++i;
        }
    }
    // Writing the same again changes nothing more.
    FUZZ_CHECK(ini::write(path, section, key, value) && readFile(path) == after, u"second write"_qs);
    return 0;
}
