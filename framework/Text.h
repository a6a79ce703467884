#pragma once

#include <QString>
#include <QList>
#include <QStringList>

#include <utility>

#include <cstdint>

// The small text routines that every tool shares.
namespace vorlik::text {

// Text between the first `left` and the next `right` after it, A-Z case folded, "#引号" in a marker
// standing for a double quote. Empty when either marker is missing.
QString between(const QString& text, const QString& left, const QString& right, qsizetype from = 0,
                bool caseSensitive = false);

// Every text between `left` and `right`, trimmed of half- and full-width blanks; stops at the first
// empty item. The next search for `left` starts at the right marker that ended the previous item.
QStringList betweenAll(const QString& text, const QString& left, const QString& right);

// Field text to number: full-width forms folded to ASCII, then the leading decimal number
// (atof-style, never the process locale); 0 when there is none and for "nan" and "inf". A number too
// large for a double reads as the largest one with its sign, one too close to zero as 0.
double toNumber(const QString& text);

// Number to text as "%.13g" in the C locale whatever the process locale: 475, 475.5, 0.3. Always a
// finite number: nan is written as 0 and infinity as the largest double.
QString fromNumber(double value);

// The sign test on a number field: a byte-wise comparison with "0" on GBK text. Empty text, or a
// first character below '0', sorts before it (GBK lead bytes are >= 0x81, so CJK text never does).
bool sortsBeforeZero(const QString& text);

// A template's placeholder words, each with the text that replaces it, in the order of replacement.
using Words = QList<std::pair<QString, QString>>;

// Replaces every occurrence of each word, in the order given, in the template's own text only: what
// an earlier word put in is never scanned again. Whatever the seller types (HTML, a keyword, a link)
// thus comes out exactly as typed, even where it holds a placeholder word or an everyday word that
// happens to be one ("居中", "时间").
QString fill(const QString& pattern, const Words& words);

// Classic linear-congruential generator (the C library's rand() recurrence), seeded per use.
class Lcg {
public:
    explicit Lcg(std::uint32_t seed) : m_state(seed) {}
    int next(); // 0..32767
    int below(int bound) { return next() % bound; }

private:
    std::uint32_t m_state;
};

// prefix + lower, upper, lower letter + three digits, drawn from `rng`.
QString randomClassName(const QString& prefix, Lcg& rng);

} // namespace vorlik::text
