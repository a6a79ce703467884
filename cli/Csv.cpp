#include "cli/Csv.h"

namespace vorlik::cli {

bool parseCsv(const QString& text, QList<CsvRecord>* records, QString* error) {
    records->clear();
    int line = 1;
    qsizetype i = 0;
    const qsizetype n = text.size();
    auto atLineEnd = [&](qsizetype k) { return k >= n || text[k] == u'\n' || text[k] == u'\r'; };
    auto skipLineEnd = [&] {
        if (i < n && text[i] == u'\r')
            ++i;
        if (i < n && text[i] == u'\n')
            ++i;
        ++line;
    };

    while (i < n) {
        CsvRecord record;
        record.line = line;
        if (atLineEnd(i)) { // an empty line holds no record
            skipLineEnd();
            continue;
        }
        for (;;) {
            QString field;
            if (i < n && text[i] == u'"') {
                const int opened = line;
                ++i;
                for (;;) {
                    if (i >= n) {
                        *error = QStringLiteral("line %1: a quoted field is not closed").arg(opened);
                        return false;
                    }
                    const QChar c = text[i++];
                    if (c == u'"') {
                        if (i < n && text[i] == u'"') {
                            field += u'"';
                            ++i;
                            continue;
                        }
                        break;
                    }
                    if (c == u'\n' || (c == u'\r' && (i >= n || text[i] != u'\n')))
                        ++line;
                    field += c;
                }
                if (!atLineEnd(i) && text[i] != u',') {
                    *error = QStringLiteral("line %1: text after the closing quote of a field").arg(line);
                    return false;
                }
            } else {
                while (!atLineEnd(i) && text[i] != u',')
                    field += text[i++];
            }
            record.fields.append(field);
            if (i < n && text[i] == u',') {
                ++i;
                continue;
            }
            break;
        }
        records->append(record);
        if (i < n)
            skipLineEnd();
    }
    return true;
}

} // namespace vorlik::cli
