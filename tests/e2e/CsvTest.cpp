#include "cli/Csv.h"

#include <gtest/gtest.h>

using vorlik::cli::CsvRecord;
using vorlik::cli::parseCsv;

namespace {

TEST(Csv, SplitsAsRfc4180) {
    struct Case {
        QString text;
        QList<QStringList> fields;
        QList<int> lines;
    };
    const Case cases[] = {
        {u"a,b\r\n1,2\r\n"_qs, {{u"a"_qs, u"b"_qs}, {u"1"_qs, u"2"_qs}}, {1, 2}},
        {u"a,b\n1,2"_qs, {{u"a"_qs, u"b"_qs}, {u"1"_qs, u"2"_qs}}, {1, 2}}, // LF, no final break
        {u"a,,\n"_qs, {{u"a"_qs, QString(), QString()}}, {1}},              // empty fields
        {u"\"x, y\",\"say \"\"hi\"\"\"\n"_qs, {{u"x, y"_qs, u"say \"hi\""_qs}}, {1}},
        // A quoted line break is kept as written and moves the line count on.
        {u"h\r\n\"one\r\ntwo\"\r\n\"three\nfour\"\r\nlast\r\n"_qs,
         {{u"h"_qs}, {u"one\r\ntwo"_qs}, {u"three\nfour"_qs}, {u"last"_qs}},
         {1, 2, 4, 6}},
        {u"h\r\n\r\nx\r\n\r\n"_qs, {{u"h"_qs}, {u"x"_qs}}, {1, 3}}, // empty lines hold no record
        {u"\"\"\n"_qs, {{QString()}}, {1}},
    };
    for (const Case& c : cases) {
        QList<CsvRecord> records;
        QString error;
        ASSERT_TRUE(parseCsv(c.text, &records, &error)) << error.toStdString();
        ASSERT_EQ(records.size(), c.fields.size()) << c.text.toStdString();
        for (qsizetype i = 0; i < records.size(); ++i) {
            EXPECT_EQ(records[i].fields, c.fields[i]) << c.text.toStdString();
            EXPECT_EQ(records[i].line, c.lines[i]) << c.text.toStdString();
        }
    }
}

TEST(Csv, MalformedQuotesNameTheirLine) {
    const std::pair<QString, QString> cases[] = {
        {u"a\n\"open\nstill open"_qs, u"line 2: a quoted field is not closed"_qs},
        {u"a\nb\n\"x\"y,z\n"_qs, u"line 3: text after the closing quote of a field"_qs},
    };
    for (const auto& [text, message] : cases) {
        QList<CsvRecord> records;
        QString error;
        EXPECT_FALSE(parseCsv(text, &records, &error));
        EXPECT_EQ(error, message);
    }
}

} // namespace
