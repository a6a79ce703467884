#include "framework/Text.h"

#include <QByteArray>

#include <QHash>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <string_view>
#include <vector>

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

// For a decimal number that does not fit a double: whether it is too large (rather than too close
// to zero). The text is what from_chars took: digits, maybe a point, maybe an exponent.
bool tooLarge(std::string_view number) {
    const std::size_t e = number.find_first_of("eE");
    const std::string_view mantissa = number.substr(0, e);
    long long exponent = 0;
    if (e != std::string_view::npos) {
        std::size_t i = e + 1;
        const bool negative = i < number.size() && number[i] == '-';
        if (i < number.size() && (number[i] == '-' || number[i] == '+'))
            ++i;
        for (; i < number.size() && exponent < 1'000'000'000; ++i)
            exponent = exponent * 10 + (number[i] - '0');
        if (negative)
            exponent = -exponent;
    }
    // The power of ten of the first significant digit, before the exponent.
    const std::size_t point = std::min(mantissa.find('.'), mantissa.size());
    const std::size_t first = mantissa.find_first_of("123456789");
    if (first == std::string_view::npos)
        return false;
    const long long lead = first < point ? (long long)(point - first) - 1 : -(long long)(first - point);
    return lead + exponent > 0;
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
    const std::from_chars_result read = std::from_chars(p, end, value, std::chars_format::general);
    if (read.ec == std::errc::result_out_of_range) {
        // Too large saturates, so that a range check on the field still sees a huge number; too small
        // is as good as zero.
        value = tooLarge(std::string_view(p, std::size_t(read.ptr - p))) ? std::numeric_limits<double>::max() : 0;
    } else if (read.ec != std::errc() || !std::isfinite(value)) {
        return 0; // no number, or "nan" / "inf", which no snippet can use
    }
    return negative ? -value : value;
}

QString fromNumber(double value) {
    if (std::isnan(value))
        value = 0;
    else if (std::isinf(value))
        value = std::copysign(std::numeric_limits<double>::max(), value);
    // to_chars, unlike printf, never takes the decimal point from the process locale.
    char buffer[40];
    const std::to_chars_result written =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 13);
    return QString::fromLatin1(buffer, written.ptr - buffer);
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

namespace {

// One word's place in a template: the stretch it replaces, and which word of the list it is.
struct Match {
    qsizetype start, length, word;
};

// Where the words go in `pattern`. Only the template's own text is searched, so every match is a
// stretch of `pattern` that no earlier word's match covers; within what is left, each word's matches
// are found leftmost first and do not overlap. The template is read once for where each word's first
// character stands; a word is then tried there alone. The places depend on the words, never on what
// replaces them.
QList<Match> places(const QString& pattern, const Words& words) {
    const qsizetype n = pattern.size();
    QHash<char16_t, QList<qsizetype>> at; // first characters of the words -> their places in the pattern
    std::vector<bool> first(0x10000, false);
    for (const auto& [word, value] : words)
        if (!word.isEmpty()) {
            at.insert(word.front().unicode(), {});
            first[word.front().unicode()] = true;
        }
    for (qsizetype i = 0; i < n; ++i)
        if (const char16_t c = pattern[i].unicode(); first[c])
            at[c].append(i);
    QList<Match> matches;
    std::vector<bool> covered(size_t(n), false);
    for (qsizetype w = 0; w < words.size(); ++w) {
        const QString& word = words[w].first;
        if (word.isEmpty())
            continue;
        const qsizetype length = word.size();
        qsizetype free = 0; // matches of this word do not overlap
        for (const qsizetype start : std::as_const(at[word.front().unicode()])) {
            if (start < free || start + length > n)
                continue;
            bool fits = QStringView(pattern).mid(start, length) == word;
            for (qsizetype k = start; fits && k < start + length; ++k)
                fits = !covered[size_t(k)];
            if (!fits)
                continue;
            std::fill(covered.begin() + start, covered.begin() + start + length, true);
            matches.append({start, length, w});
            free = start + length;
        }
    }
    std::sort(matches.begin(), matches.end(), [](const Match& x, const Match& y) { return x.start < y.start; });
    return matches;
}

// A template and its words, with where the words go.
struct Placed {
    QString pattern;
    QStringList words;
    QList<Match> matches;

    bool isFor(const QString& p, const Words& w) const {
        if (p.size() != pattern.size() || w.size() != words.size())
            return false;
        if (p.constData() != pattern.constData() && p != pattern)
            return false;
        for (qsizetype i = 0; i < w.size(); ++i)
            if (w[i].first != words[i])
                return false;
        return true;
    }
};

// The places of the last few templates filled on this thread: a batch fills the same template with
// the same words row after row, and each is searched once.
const QList<Match>& placesOf(const QString& pattern, const Words& words) {
    constexpr int kKept = 4;
    thread_local std::array<Placed, kKept> kept;
    thread_local int next = 0;
    for (const Placed& p : kept)
        if (p.isFor(pattern, words))
            return p.matches;
    Placed& p = kept[size_t(next)];
    next = (next + 1) % kKept;
    p.pattern = pattern;
    p.words.clear();
    for (const auto& [word, value] : words)
        p.words.append(word);
    p.matches = places(pattern, words);
    return p.matches;
}

} // namespace

QString fill(const QString& pattern, const Words& words) {
    const QList<Match>& matches = placesOf(pattern, words);
    qsizetype size = pattern.size();
    for (const Match& m : matches)
        size += words[m.word].second.size() - m.length;
    // Written in place: the pieces are copied once each into a text of the final size.
    QString out(size, Qt::Uninitialized);
    QChar* to = out.data();
    auto put = [&to](QStringView piece) {
        std::copy(piece.begin(), piece.end(), to);
        to += piece.size();
    };
    qsizetype from = 0;
    for (const Match& m : matches) {
        put(QStringView(pattern).mid(from, m.start - from));
        put(words[m.word].second);
        from = m.start + m.length;
    }
    put(QStringView(pattern).mid(from));
    return out;
}

} // namespace vorlik::text
