#include "framework/Text.h"
#include "framework/Gbk.h"

#include <gtest/gtest.h>

#include <QSet>

#include <clocale>
#include <limits>

using namespace vorlik;

namespace {

struct BetweenCase {
    const char* text;
    const char* left;
    const char* right;
    const char* expected;
};

TEST(TextBetween, Cases) {
    const BetweenCase cases[] = {
        {"ab累计访问：123&#10;cd", "累计访问：", "&#10;", "123"},
        {"累计访问：123&#10;", "不存在", "&#10;", ""},     // left marker missing
        {"累计访问：123", "累计访问：", "&#10;", ""},      // right marker missing after the left one
        {"<A HREF=\"x\">", "<a href=#引号", "#引号", "x"}, // A-Z folded, #引号 is a double quote
        {"<title>Shop</TITLE>", "<TITLE>", "</title>", "Shop"},
        {"[][x]", "[", "]", ""},   // right marker right after the left one
        {"x]a[b]", "[", "]", "b"}, // right marker searched after the left one only
        {"ÄB", "ä", "", ""},       // only A-Z fold: Ä is not ä
    };
    for (const auto& c : cases)
        EXPECT_EQ(text::between(QString::fromUtf8(c.text), QString::fromUtf8(c.left), QString::fromUtf8(c.right)),
                  QString::fromUtf8(c.expected))
            << c.text << " | " << c.left << " | " << c.right;
}

TEST(TextBetweenAll, CollectsTrimsAndStopsAtEmptyItem) {
    EXPECT_EQ(text::betweenAll(u"<i> a </i><I>\u3000b\u3000</i>"_qs, u"<i>"_qs, u"</i>"_qs),
              QStringList({u"a"_qs, u"b"_qs}));
    // An empty item ends the list even when more follow.
    EXPECT_EQ(text::betweenAll(u"[a][ ][c]"_qs, u"["_qs, u"]"_qs), QStringList({u"a"_qs}));
    // The next left marker is searched from the right marker on: here the right marker is also the left.
    EXPECT_EQ(text::betweenAll(u"|a|b|c|"_qs, u"|"_qs, u"|"_qs), QStringList({u"a"_qs, u"b"_qs, u"c"_qs}));
    // Tabs and line breaks stay.
    EXPECT_EQ(text::betweenAll(u"<x>\ta\r\n</x>"_qs, u"<X>"_qs, u"</X>"_qs), QStringList({u"\ta\r\n"_qs}));
}

TEST(TextToNumber, Cases) {
    const std::pair<QString, double> cases[] = {
        {u"950px"_qs, 950},
        {u"abc"_qs, 0},
        {QString(), 0},
        {u" 951"_qs, 951},
        {u"１２０"_qs, 120},
        {u"\u3000１.５"_qs, 1.5},
        {u"-10"_qs, -10},
        {u"+2.5e2x"_qs, 250},
        {u"."_qs, 0},
        {u"1e"_qs, 1},
        {u"--1"_qs, 0},
        {u"宽度"_qs, 0},
        // Nothing a snippet could not use: nan and infinity in any spelling read as 0.
        {u"nan"_qs, 0},
        {u"-NaN"_qs, 0},
        {u"inf"_qs, 0},
        {u"-Infinity"_qs, 0},
        {u"ｎａｎ"_qs, 0},
        {u"nan(1)px"_qs, 0},
        // Too close to zero is zero; too large keeps its size and sign, for range checks to refuse.
        {u"1e-999"_qs, 0},
        {u"-0.0001e-400"_qs, 0},
        {u"1e-320"_qs, 1e-320},
        {u"1e999"_qs, std::numeric_limits<double>::max()},
        {u"-1e999px"_qs, -std::numeric_limits<double>::max()},
        {u"0.001e312"_qs, std::numeric_limits<double>::max()},
        {u"0.00001e313"_qs, 1e308},
        {u"1e99999999999999999999"_qs, std::numeric_limits<double>::max()},
        {u"0e99999"_qs, 0},
        {u"1e308"_qs, 1e308},
    };
    for (const auto& [input, expected] : cases)
        EXPECT_DOUBLE_EQ(text::toNumber(input), expected) << input.toStdString();
}

TEST(NumberToText, ThirteenSignificantDigitsNoTrailingZeros) {
    EXPECT_EQ(text::fromNumber(950.0 / 2), u"475"_qs);
    EXPECT_EQ(text::fromNumber(951.0 / 2), u"475.5"_qs);
    EXPECT_EQ(text::fromNumber(0.1 + 0.2), u"0.3"_qs);
    EXPECT_EQ(text::fromNumber(1e13), u"1e+13"_qs);
    EXPECT_EQ(text::fromNumber(0.0001), u"0.0001"_qs);
    EXPECT_EQ(text::fromNumber(-0.5), u"-0.5"_qs);
    EXPECT_EQ(text::fromNumber(123456789012345.0), u"1.234567890123e+14"_qs);
    EXPECT_EQ(text::fromNumber(std::numeric_limits<double>::quiet_NaN()), u"0"_qs);
    EXPECT_EQ(text::fromNumber(-std::numeric_limits<double>::infinity()), u"-1.797693134862e+308"_qs);
}

// Generated CSS must read the same whatever locale the seller's system runs in.
TEST(NumberText, DoesNotFollowADecimalCommaLocale) {
    const std::string before = std::setlocale(LC_ALL, nullptr);
    ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr) << "scripts/deps.sh generates de_DE.UTF-8";
    ASSERT_EQ(*std::localeconv()->decimal_point, ',');
    const QString written = text::fromNumber(951.0 / 2);
    const double read = text::toNumber(u"475.5px"_qs);
    const double readComma = text::toNumber(u"475,5"_qs);
    std::setlocale(LC_ALL, before.c_str());
    EXPECT_EQ(written, u"475.5"_qs);
    EXPECT_DOUBLE_EQ(read, 475.5);
    EXPECT_DOUBLE_EQ(readComma, 475);
}

TEST(FillTemplate, WordsReplacedInTheTemplateOnly) {
    const struct {
        const char* pattern;
        text::Words words;
        const char* filled;
    } cases[] = {
        // In order, every occurrence, left to right.
        {"a宽度b宽度c高度", {{u"宽度"_qs, u"1"_qs}, {u"高度"_qs, u"2"_qs}}, "a1b1c2"},
        // A later word inside an earlier value stays as typed; in the template it is still replaced.
        {"[内容|间距]", {{u"内容"_qs, u"文字居中 间距"_qs}, {u"间距"_qs, u"10"_qs}}, "[文字居中 间距|10]"},
        // The order decides between words that overlap in the template.
        {"缩略图高度 高度", {{u"缩略图高度"_qs, u"55"_qs}, {u"高度"_qs, u"400"_qs}}, "55 400"},
        // A word never spans the edge of an inserted value, and an empty word changes nothing.
        {"时X间", {{u"X"_qs, u"时"_qs}, {u"时间"_qs, u"5"_qs}, {QString(), u"!"_qs}}, "时时间"},
        {"", {{u"a"_qs, u"b"_qs}}, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(text::fill(QString::fromUtf8(c.pattern), c.words), QString::fromUtf8(c.filled)) << c.pattern;
}

// The replacement word by word over pieces of the template, as the rule reads: fill must give the same
// on any template and words, overlapping and repeated ones among them.
QString fillWordByWord(const QString& pattern, const text::Words& words) {
    struct Piece {
        QString text;
        bool inserted;
    };
    QList<Piece> pieces{{pattern, false}};
    for (const auto& [word, value] : words) {
        if (word.isEmpty())
            continue;
        QList<Piece> next;
        for (const Piece& piece : pieces) {
            if (piece.inserted) {
                next.append(piece);
                continue;
            }
            qsizetype from = 0;
            for (qsizetype at = piece.text.indexOf(word); at >= 0; at = piece.text.indexOf(word, from)) {
                next.append({piece.text.mid(from, at - from), false});
                next.append({value, true});
                from = at + word.size();
            }
            next.append({piece.text.mid(from), false});
        }
        pieces = next;
    }
    QString out;
    for (const Piece& piece : pieces)
        out += piece.text;
    return out;
}

TEST(FillTemplate, SameAsWordByWordOnMadeUpTemplates) {
    text::Lcg rng(7);
    auto made = [&](int most) {
        QString t;
        for (int i = rng.below(most + 1); i > 0; --i)
            t += QChar(u"ab宽度"[rng.below(4)]);
        return t;
    };
    for (int round = 0; round < 3000; ++round) {
        const QString pattern = made(24);
        text::Words words;
        for (int w = rng.below(5); w > 0; --w)
            words.append({made(3), made(3)});
        ASSERT_EQ(text::fill(pattern, words), fillWordByWord(pattern, words)) << pattern.toStdString();
    }
}

TEST(SortsBeforeZero, ByteWiseAgainstZero) {
    for (const QString& t : {QString(), u"-10"_qs, u"+1"_qs, u".5"_qs, u" 3"_qs, u"\t"_qs})
        EXPECT_TRUE(text::sortsBeforeZero(t)) << t.toStdString();
    for (const QString& t : {u"0"_qs, u"10"_qs, u"abc"_qs, u"间距"_qs, u"１"_qs})
        EXPECT_FALSE(text::sortsBeforeZero(t)) << t.toStdString();
}

TEST(RandomClassName, ShapeAndSeeding) {
    text::Lcg a(42), b(42);
    const QString first = text::randomClassName(u"vorlik_tanchu_"_qs, a);
    EXPECT_EQ(first, text::randomClassName(u"vorlik_tanchu_"_qs, b)); // same seed, same name
    QSet<QString> seen;
    for (int i = 0; i < 200; ++i) {
        const QString name = text::randomClassName(u"p_"_qs, a);
        ASSERT_EQ(name.size(), 8);
        const QStringView tail = QStringView(name).mid(2);
        EXPECT_TRUE(tail[0].isLower() && tail[1].isUpper() && tail[2].isLower()) << name.toStdString();
        EXPECT_TRUE(tail[3].isDigit() && tail[4].isDigit() && tail[5].isDigit()) << name.toStdString();
        seen.insert(name);
    }
    EXPECT_GT(seen.size(), 190); // consecutive draws differ
}

TEST(Gbk, RoundTripsAndStopsAtZero) {
    const QString text = u"宽度１２０　全屏内容<div>"_qs;
    const QByteArray bytes = gbk::encode(text);
    EXPECT_EQ(bytes.left(4), QByteArray("\xbf\xed\xb6\xc8", 4)); // 宽度 in GBK
    EXPECT_EQ(gbk::decode(bytes), text);
    EXPECT_EQ(gbk::decodeUpToZero(QByteArray("\xd6\xd0x\0tail", 8)), u"中x"_qs);
    EXPECT_EQ(gbk::decodeUpToZero(QByteArray()), QString());
}

TEST(Gbk, WhatCannotBeHeldShowsInsteadOfVanishing) {
    const std::pair<QString, QByteArray> cases[] = {
        {u"a​b"_qs, "a?b"}, // zero-width space: the converter alone drops it
        {u"﻿ab"_qs, "?ab"}, // byte-order mark: likewise
        {u"a😀b"_qs, "a?b"},   // one "?" per character, not per half
        {u"한x"_qs, "?x"},
        {u"a"_qs + QChar(0xDC00) + u"b"_qs, "a?b"}, // lone surrogate
        {u"€中"_qs, QByteArray("\x80\xd6\xd0")},    // what GBK has stays as it is
    };
    for (const auto& [text, bytes] : cases) {
        EXPECT_EQ(gbk::encode(text), bytes) << text.toStdString();
        EXPECT_EQ(gbk::canEncode(text), !bytes.contains('?')) << text.toStdString();
    }
    EXPECT_EQ(gbk::encode(QString()), QByteArray());
}

TEST(Gbk, BrokenBytesDecodeToReplacementCharacters) {
    const std::pair<QByteArray, QString> cases[] = {
        {"ab\x81", u"ab\uFFFD"_qs}, // lead byte cut off at the end
        {"\xd6", u"\uFFFD"_qs},
        {"\xd6\xd0\xd6", u"中\uFFFD"_qs},
        {"a\x81\r\n", u"a\uFFFD\r\n"_qs}, // a line end is never eaten as the second byte
    };
    for (const auto& [bytes, text] : cases)
        EXPECT_EQ(gbk::decode(bytes), text) << bytes.toHex().constData();
}

} // namespace
