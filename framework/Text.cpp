#include "framework/Text.h"

#include <QByteArray>

#include <charconv>
#include <cstdio>

namespace vorlik::text {
namespace {

const QString kQuoteWord = QStringLiteral("#引号");

QString unquoteMarker(QString marker) {
    return marker.replace(kQuoteWord, QStringLiteral("\""));
}

// Case folding for A-Z only, as the markers are searched in GBK bytes where only ASCII letters fold.
char16_t foldAscii(char16_t c) {
    return (c >= u'A' && c <= u'Z') ? char16_t(c + 32) : c;
}

qsizetype find(const QString& text, const QString& needle, qsizetype from, bool caseSensitive) {
    if (caseSensitive)
        return text.indexOf(needle, from, Qt::CaseSensitive);
    const qsizetype n = needle.size();
    if (n == 0)
        return from <= text.size() ? from : -1;
    const char16_t* t = reinterpret_cast<const char16_t*>(text.constData());
    const char16_t* p = reinterpret_cast<const char16_t*>(needle.constData());
    for (qsizetype i = from; i + n <= text.size(); ++i) {
        qsizetype k = 0;
        while (k < n && foldAscii(t[i + k]) == foldAscii(p[k]))
            ++k;
        if (k == n)
            return i;
    }
    return -1;
}

bool isBlank(QChar c) {
    return c == u' ' || c == u'\u3000';
}

} // namespace

QString between(const QString& text, const QString& left, const QString& right, qsizetype from, bool caseSensitive) {
    const QString l = unquoteMarker(left);
    const QString r = unquoteMarker(right);
    const qsizetype at = find(text, l, from, caseSensitive);
    if (at < 0)
        return {};
    const qsizetype begin = at + l.size();
    const qsizetype end = find(text, r, begin, caseSensitive);
    if (end < 0)
        return {};
    return text.mid(begin, end - begin);
}

QStringList betweenAll(const QString& text, const QString& left, const QString& right) {
    QStringList items;
    qsizetype pos = 0;
    for (;;) {
        const qsizetype f = find(text, left, pos, false);
        if (f < 0)
            break;
        const qsizetype begin = f + left.size();
        const qsizetype g = find(text, right, begin, false);
        if (g < 0)
            break;
        qsizetype b = begin, e = g;
        while (b < e && isBlank(text.at(b)))
            ++b;
        while (e > b && isBlank(text.at(e - 1)))
            --e;
        if (b == e)
            break;
        items.append(text.mid(b, e - b));
        pos = g;
    }
    return items;
}

double toNumber(const QString& text) {
    QByteArray ascii;
    ascii.reserve(text.size());
    for (QChar c : text) {
        char16_t u = c.unicode();
        if (u >= 0xFF01 && u <= 0xFF5E)
            u = char16_t(u - 0xFF01 + 0x21);
        else if (u == 0x3000)
            u = u' ';
        // Anything outside ASCII ends the number anyway; keep it as a stop character.
        ascii.append(u < 0x80 ? char(u) : '\x7f');
    }
    // atof semantics without the process locale: blanks, sign, then the longest decimal number.
    const char* p = ascii.constData();
    const char* end = p + ascii.size();
    while (p < end && (*p == ' ' || (*p >= '\t' && *p <= '\r')))
        ++p;
    bool negative = false;
    if (p < end && (*p == '+' || *p == '-'))
        negative = *p++ == '-';
    if (p < end && (*p == '+' || *p == '-'))
        return 0; // a second sign is no number
    double value = 0;
    if (std::from_chars(p, end, value, std::chars_format::general).ec != std::errc())
        return 0;
    return negative ? -value : value;
}

QString fromNumber(double value) {
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%.13g", value);
    return QString::fromLatin1(buffer);
}

bool sortsBeforeZero(const QString& text) {
    return text.isEmpty() || text.at(0).unicode() < u'0';
}

int Lcg::next() {
    m_state = m_state * 214013u + 2531011u;
    return int((m_state >> 16) & 0x7fff);
}

QString randomClassName(const QString& prefix, Lcg& rng) {
    QString name = prefix;
    name.append(QChar(u'a' + rng.below(26)));
    name.append(QChar(u'A' + rng.below(26)));
    name.append(QChar(u'a' + rng.below(26)));
    for (int i = 0; i < 3; ++i)
        name.append(QChar(u'0' + rng.below(10)));
    return name;
}

} // namespace vorlik::text
