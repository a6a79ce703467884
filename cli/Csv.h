#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace vorlik::cli {

struct CsvRecord {
    int line = 0; // line of the file where the record starts, counted from 1
    QStringList fields;
};

// Splits CSV text as RFC 4180 has it: comma-separated fields, records ending in CR LF or LF, fields in
// double quotes may hold commas, line breaks (kept as written) and doubled quotes. Empty lines are
// skipped. Returns false with `error` naming the line for a quote left open or text after a closing
// quote.
bool parseCsv(const QString& text, QList<CsvRecord>* records, QString* error);

} // namespace vorlik::cli
