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
                // Whole stretches up to the next quote at a time; a doubled quote is one quote.
                for (;;) {
                    const qsizetype quote = text.indexOf(u'"', i);
                    if (quote < 0) {
                        *error = QStringLiteral("line %1: a quoted field is not closed").arg(opened);
                        return false;
                    }
                    for (qsizetype k = i; k < quote; ++k)
                        if (text[k] == u'\n' || (text[k] == u'\r' && text[k + 1] != u'\n'))
                            ++line;
                    field += QStringView(text).mid(i, quote - i);
                    i = quote + 1;
                    if (i < n && text[i] == u'"') {
                        field += u'"';
                        ++i;
                        continue;
                    }
                    break;
                }
                if (!atLineEnd(i) && text[i] != u',') {
                    *error = QStringLiteral("line %1: text after the closing quote of a field").arg(line);
                    return false;
                }
            } else {
                const qsizetype start = i;
                while (!atLineEnd(i) && text[i] != u',')
                    ++i;
                field = text.mid(start, i - start);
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
