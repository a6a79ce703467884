#include "framework/Gbk.h"
#include "framework/Text.h"

#include <gtest/gtest.h>

#include <QSet>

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
        {"累计访问：123&#10;", "不存在", "&#10;", ""},          // left marker missing
        {"累计访问：123", "累计访问：", "&#10;", ""},            // right marker missing after the left one
        {"<A HREF=\"x\">", "<a href=#引号", "#引号", "x"},       // A-Z folded, #引号 is a double quote
        {"<title>Shop</TITLE>", "<TITLE>", "</title>", "Shop"},
        {"[][x]", "[", "]", ""},                               // right marker right after the left one
        {"x]a[b]", "[", "]", "b"},                             // right marker searched after the left one only
        {"ÄB", "ä", "", ""},                                   // only A-Z fold: Ä is not ä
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
        {u"950px"_qs, 950},     {u"abc"_qs, 0},          {QString(), 0},     {u" 951"_qs, 951},
        {u"１２０"_qs, 120},    {u"\u3000１.５"_qs, 1.5}, {u"-10"_qs, -10},    {u"+2.5e2x"_qs, 250},
        {u"."_qs, 0},           {u"1e"_qs, 1},           {u"--1"_qs, 0},     {u"宽度"_qs, 0},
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

} // namespace
