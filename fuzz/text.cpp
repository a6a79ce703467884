// The text routines every tool shares: markers, numbers and the sign test.
#include "framework/Text.h"
#include "fuzz/Check.h"

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <limits>

using namespace vorlik;

namespace {

// What the C library makes of an ASCII number, under our rules: "nan" and "inf" are 0, too large
// saturates, too small is 0.
double referenceNumber(const QByteArray& ascii) {
    const char* begin = ascii.constData();
    char* end = nullptr;
    double value = std::strtod(begin, &end);
    if (end == begin)
        return 0;
    if (std::isnan(value))
        return 0;
    if (std::isinf(value)) {
        // strtod says "inf" for a word as well as for a number too large; the word reads as 0.
        const QByteArray taken = QByteArray(begin, end - begin).trimmed().toLower();
        if (taken.contains("inf"))
            return 0;
        return std::copysign(std::numeric_limits<double>::max(), value);
    }
    return value;
}

void checkNumbers(const QString& text) {
    const double value = text::toNumber(text);
    FUZZ_CHECK(std::isfinite(value), text);

    // Against the C library, for plain ASCII that the two read alike: strtod also takes hexadecimal,
    // and a second sign ends our number at once.
    bool plain = true;
    for (QChar c : text)
        plain = plain && c.unicode() > 0 && c.unicode() < 0x80 && c != u'x' && c != u'X';
    const QString trimmed = text.trimmed();
    if (plain && !(trimmed.size() >= 2 && (trimmed[0] == u'+' || trimmed[0] == u'-') &&
                   (trimmed[1] == u'+' || trimmed[1] == u'-'))) {
        const double expected = referenceNumber(text.toLatin1());
        // Below the smallest normal double the two may differ on rounding to zero.
        const double tiny = std::numeric_limits<double>::min();
        FUZZ_CHECK(value == expected || (std::abs(value) < tiny && std::abs(expected) < tiny),
                   text + u" -> " + text::fromNumber(value) + u", C library " + text::fromNumber(expected));
    }

    // The written number is what printf writes in the C locale, and reads back to 13 digits.
    const QString written = text::fromNumber(value);
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.13g", value);
    FUZZ_CHECK(written == QLatin1String(buffer), written + u" vs " + QLatin1String(buffer));
    const double back = text::toNumber(written);
    if (std::abs(value) >= std::numeric_limits<double>::min()) {
        FUZZ_CHECK(std::abs(back - value) <= std::abs(value) * 1e-12, written);
        FUZZ_CHECK(text::fromNumber(back) == written, written);
    }
}

void checkMarkers(const QString& text, const QString& left, const QString& right) {
    const QString found = text::between(text, left, right);
    FUZZ_CHECK(found.isEmpty() || text.contains(found), found);
    // Whatever lies between the markers comes back whole, when the right marker first shows up where
    // it was put (markers in ASCII, whose letters fold; "#" could spell the quote word).
    const QString middle = text.left(8);
    const QString all = left + right + middle;
    bool ascii = !left.isEmpty() && !right.isEmpty() && !all.contains(u'#');
    for (QChar c : all)
        ascii = ascii && c.unicode() < 0x80;
    if (ascii && QString(middle + right).indexOf(right, 0, Qt::CaseInsensitive) == middle.size())
        FUZZ_CHECK(text::between(left + middle + right, left, right) == middle, left + u"|" + middle + u"|" + right);
    for (const QString& item : text::betweenAll(text, left, right)) {
        FUZZ_CHECK(!item.isEmpty() && text.contains(item), item);
        FUZZ_CHECK(item.front() != u' ' && item.front() != u'\u3000' && item.back() != u' ' && item.back() != u'\u3000',
                   item);
    }
    FUZZ_CHECK(text::sortsBeforeZero(text) == (text.isEmpty() || text.front() < u'0'), text);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool cLocale = std::setlocale(LC_ALL, "C") != nullptr;
    (void)cLocale;
    const QList<QByteArray> p = fuzz::parts(data, size, 3, '\n');
    // Numbers as typed (UTF-8, full-width forms included), and as raw code units.
    checkNumbers(QString::fromUtf8(p[0]));
    checkNumbers(fuzz::utf16(data, size));
    checkMarkers(QString::fromUtf8(p[0]), QString::fromUtf8(p[1]), QString::fromUtf8(p[2]));
    return 0;
}
