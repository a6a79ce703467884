#include "history/Restore.h"

#include "framework/Gbk.h"
#include "framework/Text.h"

#include <QHash>
#include <QDataStream>
#include <QVarLengthArray>
#include <QtEndian>
#include <QIODevice>
#include <QJsonDocument>
#include <QSet>
#include <QStringDecoder>

#include <algorithm>

namespace vorlik::history {
namespace {

QString lf(QString text) {
    return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

bool isWordChar(QChar c) {
    return c.isLetterOrNumber() || c == u'_';
}

bool allDigits(QStringView s) {
    return !s.isEmpty() && std::all_of(s.begin(), s.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// Words (letters, digits, underscores; a decimal point between digits too) and single other characters.
QStringList words(const QString& text) {
    QStringList tokens;
    for (qsizetype i = 0; i < text.size();) {
        qsizetype j = i + 1;
        if (isWordChar(text[i]))
            while (j < text.size() && (isWordChar(text[j]) || (text[j] == u'.' && text[j - 1].isDigit() &&
                                                              j + 1 < text.size() && text[j + 1].isDigit())))
                ++j;
        tokens.append(text.mid(i, j - i));
        i = j;
    }
    return tokens;
}

// Digits, with a decimal part or not: "50.5" is one number, not 50 and a literal ".5".
bool isNumber(QStringView s) {
    const qsizetype dot = s.indexOf(u'.');
    return dot < 0 ? allDigits(s) : allDigits(s.left(dot)) && allDigits(s.mid(dot + 1));
}

// A word cut where digits start and stop: "951px" gives "951", "px".
QStringList digitRuns(const QString& word) {
    QStringList parts;
    for (qsizetype i = 0; i < word.size();) {
        const bool digit = word[i].isDigit();
        qsizetype j = i + 1;
        while (j < word.size() && word[j].isDigit() == digit)
            ++j;
        parts.append(word.mid(i, j - i));
        i = j;
    }
    return parts;
}

// The same word with other numbers in it ("131px", "136px"): a value worked out, not a drawn name,
// whose letters change too.
bool numberChanged(const QString& x, const QString& y) {
    const QStringList rx = digitRuns(x), ry = digitRuns(y);
    if (rx.size() != ry.size())
        return false;
    for (qsizetype j = 0; j < rx.size(); ++j)
        if (rx[j] != ry[j] && !(allDigits(rx[j]) && allDigits(ry[j])))
            return false;
    return true;
}

// The template text a snippet starts with says whose it is when it holds our mark (a data-title, or the
// class-name prefix of our widgets); a plain "<div style=" says nothing.
bool telling(const QString& prefix) {
    return prefix.contains(u"data-title"_qs) || prefix.contains(u"vorlik"_qs, Qt::CaseInsensitive);
}

using Piece = Pattern::Piece;
using Kind = Piece::Kind;

void append(QList<Piece>& pieces, Kind kind, const QString& text = {}, const QString& how = {}) {
    if (!pieces.isEmpty()) {
        Piece& last = pieces.last();
        if (kind == Kind::Literal && last.kind == Kind::Literal) {
            last.text += text;
            return;
        }
        const bool computed = kind == Kind::Computed || kind == Kind::Word;
        const bool lastComputed = last.kind == Kind::Computed || last.kind == Kind::Word;
        if (computed && lastComputed) {
            if (kind == Kind::Computed)
                last.kind = Kind::Computed;
            return;
        }
    }
    if (kind == Kind::Literal && text.isEmpty())
        return;
    pieces.append({kind, text, how});
}

// How a typed control is given a marker: as free text, as a web address, or as a number above or below
// its first value (for boxes that take only numbers, or numbers in a range).
// Shop, Item and TmallItem: the address of a marketplace page the tool reads an id from. A refusal steps a
// box to the next mode up to Failed; TmallShop comes after, only ever set for a box that took Shop (a Tmall
// shop may lead to another template).
enum class Mode { Text, Code, Address, Video, Shop, Item, TmallItem, Up, Down, Failed, TmallShop };

struct Markers {
    QStringList names;           // the typed controls
    QList<Mode> modes;
    QList<int> bases;            // a number control's first value
    QString marker(int k, int run) const {
        QString letters;
        for (int n = k;; n /= 26) {
            letters.prepend(QChar(u'a' + n % 26));
            if (n < 26)
                break;
        }
        const QString core = (run == 0 ? QStringLiteral("qxa") : QStringLiteral("qxb")) + letters + u"zq";
        switch (modes[k]) {
        case Mode::Text:
            return core;
        case Mode::Code:
            return u"<p>"_qs + core + u"</p>"_qs;
        case Mode::Address:
            return QStringLiteral("https://img.example.com/") + core + u".jpg";
        case Mode::Video:
            return QStringLiteral("https://img.example.com/") + core + u".swf";
        case Mode::Shop:
            return QStringLiteral("https://") + core + u".taobao.com/";
        case Mode::TmallShop:
            return QStringLiteral("https://") + core + u".tmall.com/";
        case Mode::Item:
            return QStringLiteral("https://item.taobao.com/item.htm?id=%1").arg(81000 + 100 * k + run);
        case Mode::TmallItem:
            return QStringLiteral("https://detail.tmall.com/item.htm?id=%1").arg(82000 + 100 * k + run);
        case Mode::Up:
            // The second run moves each box by a different step, so that a value the tool works out
            // from two boxes (a height from a width and a height) changes between the runs too.
            // The two runs differ in evenness too, so that a half of either ("50.5", "52") differs in shape.
            return QString::number(bases[k] + (run == 0 ? k + 1 : (k + 1) * (k + 3) + 1));
        case Mode::Down:
            return QString::number(bases[k] - k - 1 - run);
        case Mode::Failed:
            break;
        }
        return {};
    }
    bool numeric(int k) const { return modes[k] == Mode::Up || modes[k] == Mode::Down; }
    bool page(int k) const {
        return modes[k] == Mode::Shop || modes[k] == Mode::TmallShop || modes[k] == Mode::Item || modes[k] == Mode::TmallItem;
    }
    // The control whose markers the two runs gave at one place, or -1.
    int numberFrom(const QString& a, const QString& b) const {
        for (int k = 0; k < names.size(); ++k)
            if (numeric(k) && marker(k, 0) == a && marker(k, 1) == b)
                return k;
        return -1;
    }
};

// Boxes for sizes, offsets and times: the tools compute with them (a centring offset from a width), so
// they are given numbers even when they open empty.
bool measure(const QString& name) {
    static const QStringList words = {u"宽度"_qs, u"高度"_qs, u"间距"_qs, u"距离"_qs, u"顶部"_qs, u"左边"_qs,
                                      u"顶边"_qs, u"大小"_qs, u"速度"_qs, u"时间"_qs, u"透明度"_qs, u"轴"_qs};
    for (const QString& w : words)
        if (name.contains(w))
            return true;
    return false;
}

// A text as a tool writes it with every character percent-encoded (an account in a chat address).
QString percentAll(const QString& text) {
    QString out;
    for (const char c : text.toUtf8())
        out += u'%' + QString::number(uchar(c), 16).toUpper().rightJustified(2, u'0');
    return out;
}

// The places where text markers came out, in order: (position, length, control, how it was written).
struct Place {
    qsizetype at, length;
    int control;
    QString how;
};

QList<Place> places(const QString& output, const Markers& m, int run) {
    QList<Place> found;
    for (qsizetype from = 0;;) {
        Place best{-1, 0, -1, {}};
        for (int k = 0; k < m.names.size(); ++k) {
            if (m.numeric(k))
                continue;
            const QString marker = m.marker(k, run);
            for (const auto& [written, how] : {std::pair{marker, QString()}, std::pair{percentAll(marker), u"url"_qs}}) {
                const qsizetype at = output.indexOf(written, from);
                if (at >= 0 && (best.at < 0 || at < best.at))
                    best = {at, written.size(), k, how};
            }
        }
        if (best.at < 0)
            return found;
        found.append(best);
        from = best.at + best.length;
    }
}

// Whether a text marker left a trace, as it is or percent-encoded.
bool traced(const QString& output, const QString& marker) {
    return output.contains(marker) || output.contains(percentAll(marker));
}

// The pieces of one stretch of template text as the two runs gave it.
void compareStretch(const QString& a, const QString& b, const Markers& m, QList<Piece>& pieces) {
    if (a == b) {
        append(pieces, Kind::Literal, a);
        return;
    }
    const QStringList wa = words(a), wb = words(b);
    if (wa.size() != wb.size()) {
        // Not the same shape: what lies between the common start and end was the tool's own.
        qsizetype head = 0;
        while (head < a.size() && head < b.size() && a[head] == b[head])
            ++head;
        qsizetype tail = 0;
        while (tail < a.size() - head && tail < b.size() - head && a[a.size() - 1 - tail] == b[b.size() - 1 - tail])
            ++tail;
        append(pieces, Kind::Literal, a.left(head));
        append(pieces, Kind::Computed);
        append(pieces, Kind::Literal, a.right(tail));
        return;
    }
    auto number = [&](const QString& x, const QString& y) {
        const int k = m.numberFrom(x, y);
        if (k >= 0) {
            append(pieces, Kind::Number, m.names[k]);
            return;
        }
        // One box less another (a height less a gap): both runs agree on the same two. The markers may
        // make it negative, its minus sign then written before it: the sign belongs to the number.
        bool okX = false, okY = false;
        const double vx = x.toDouble(&okX), vy = y.toDouble(&okY);
        const bool minus = !pieces.isEmpty() && pieces.last().kind == Kind::Literal && pieces.last().text.endsWith(u'-');
        for (const int sign : {-1, 1}) {
            if (sign < 0 && !minus)
                continue;
            for (int a = 0; okX && okY && a < m.names.size(); ++a)
                for (int b = 0; b < m.names.size(); ++b)
                    if (a != b && m.numeric(a) && m.numeric(b) &&
                        m.marker(a, 0).toDouble() - m.marker(b, 0).toDouble() == sign * vx &&
                        m.marker(a, 1).toDouble() - m.marker(b, 1).toDouble() == sign * vy) {
                        if (sign < 0) {
                            pieces.last().text.chop(1);
                            if (pieces.last().text.isEmpty())
                                pieces.removeLast();
                        }
                        append(pieces, Kind::Number, m.names[a], m.names[b]);
                        return;
                    }
        }
        append(pieces, Kind::Word);
    };
    for (qsizetype i = 0; i < wa.size(); ++i) {
        if (wa[i] == wb[i]) {
            append(pieces, Kind::Literal, wa[i]);
        } else if (isNumber(wa[i]) && isNumber(wb[i])) {
            number(wa[i], wb[i]);
        } else {
            const QStringList ra = digitRuns(wa[i]), rb = digitRuns(wb[i]);
            bool sameShape = ra.size() == rb.size();
            for (qsizetype j = 0; sameShape && j < ra.size(); ++j)
                sameShape = ra[j] == rb[j] || (allDigits(ra[j]) && allDigits(rb[j]));
            if (!sameShape) {
                append(pieces, Kind::Word); // a drawn name
                continue;
            }
            for (qsizetype j = 0; j < ra.size(); ++j) {
                if (ra[j] == rb[j])
                    append(pieces, Kind::Literal, ra[j]);
                else
                    number(ra[j], rb[j]);
            }
        }
    }
}

// Each variant costs a few runs of the tool's main action and a pattern to try on every restore.
constexpr qint64 kMostVariants = 512;

// The variants of a form's choices worth a pattern each: every combination of radio buttons, check
// boxes and combo box items while there are not too many (a carousel's slide count, style, effect and
// arrows all at once), otherwise the first form and each choice changed on its own.
QList<QList<Value>> variants(const FormState& initial) {
    using FieldKind = FormState::Field::Kind;
    QList<QStringList> groups; // radio buttons by group
    QHash<QString, qsizetype> groupIndex;
    QStringList checks, combos;
    for (const QString& name : initial.names()) {
        const FormState::Field& f = *initial.field(name);
        if (f.kind == FieldKind::Radio) {
            if (!groupIndex.contains(f.group)) {
                groupIndex.insert(f.group, groups.size());
                groups.append(QStringList());
            }
            groups[groupIndex[f.group]].append(name);
        } else if (f.kind == FieldKind::Check) {
            checks.append(name);
        } else if (f.kind == FieldKind::Combo && f.items.size() > 1) {
            combos.append(name);
        }
    }
    QList<QList<Value>> result;
    QList<Value> base;
    for (const QStringList& group : groups)
        for (const QString& radio : group)
            if (initial.checked(radio))
                base.append({radio, QStringLiteral("radio"), QStringLiteral("1")});
    for (const QString& check : checks)
        base.append({check, QStringLiteral("check"), initial.checked(check) ? u"1"_qs : u"0"_qs});
    auto replaced = [](QList<Value> values, const Value& v) {
        for (Value& old : values)
            if (old.name == v.name) {
                old = v;
                return values;
            }
        values.append(v);
        return values;
    };

    qint64 combinations = qint64(1) << std::min<qsizetype>(checks.size(), 40);
    for (const QStringList& group : groups)
        combinations *= group.size();
    for (const QString& combo : combos)
        combinations *= initial.field(combo)->items.size();
    if (combinations <= kMostVariants) {
        QList<QList<Value>> all{{}};
        for (const QStringList& group : groups) {
            QList<QList<Value>> next;
            for (const QList<Value>& partial : all)
                for (const QString& radio : group)
                    next.append(partial + QList<Value>{{radio, QStringLiteral("radio"), QStringLiteral("1")}});
            all = next;
        }
        for (const QString& check : checks) {
            QList<QList<Value>> next;
            for (const QList<Value>& partial : all)
                for (const char* on : {"0", "1"})
                    next.append(partial + QList<Value>{{check, QStringLiteral("check"), QString::fromLatin1(on)}});
            all = next;
        }
        for (const QString& combo : combos) {
            QList<QList<Value>> next;
            for (const QList<Value>& partial : all)
                for (const QString& item : initial.field(combo)->items)
                    next.append(partial + QList<Value>{{combo, QStringLiteral("combo"), item}});
            all = next;
        }
        // The first form first: where two choices give the same text, its choices are the ones kept.
        result.append(base);
        result += all;
    } else {
        result.append(base);
        for (const QStringList& group : groups)
            for (const QString& radio : group)
                if (!initial.checked(radio))
                    result.append(replaced(base, {radio, QStringLiteral("radio"), QStringLiteral("1")}));
        for (const QString& check : checks)
            result.append(replaced(base, {check, QStringLiteral("check"), initial.checked(check) ? u"0"_qs : u"1"_qs}));
        for (const QString& combo : combos) {
            const FormState::Field& f = *initial.field(combo);
            for (const QString& item : f.items)
                if (item != f.text)
                    result.append(replaced(base, {combo, QStringLiteral("combo"), item}));
        }
    }
    return result;
}


// Follows the template's markup far enough to know what a value placed in it may hold.
class MarkupScan {
public:
    using Place = Pattern::Place;
    void feed(const QString& text) {
        for (qsizetype i = 0; i < text.size(); ++i) {
            const QChar c = text[i];
            switch (m_place.kind) {
            case Place::Kind::Text:
                if (c == u'<' && i + 1 < text.size() && (text[i + 1].isLetter() || text[i + 1] == u'/')) {
                    m_place.kind = Place::Kind::Tag;
                    m_closing = text[i + 1] == u'/';
                    m_name.clear();
                    m_naming = true;
                    i += m_closing ? 1 : 0;
                }
                break;
            case Place::Kind::Tag:
                if (m_naming && (c.isLetterOrNumber() || c == u'-')) {
                    m_name += c.toLower();
                    break;
                }
                m_naming = false;
                if (c == u'"' || c == u'\'') {
                    m_place.kind = Place::Kind::Attribute;
                    m_place.quote = c;
                } else if (c == u'>') {
                    endTag(i > 0 && text[i - 1] == u'/');
                }
                break;
            case Place::Kind::Attribute:
                if (c == m_place.quote)
                    m_place.kind = Place::Kind::Tag;
                break;
            case Place::Kind::Raw:
                if (QStringView(text).mid(i).startsWith(m_place.rawEnd, Qt::CaseInsensitive)) {
                    m_place.kind = Place::Kind::Tag;
                    m_closing = true;
                    m_naming = false;
                    m_name = m_place.rawEnd.mid(2);
                    i += m_place.rawEnd.size() - 1;
                }
                break;
            }
        }
    }
    const Place& place() const { return m_place; }

private:
    void endTag(bool selfClosed) {
        static const QStringList kVoid = {u"area"_qs, u"base"_qs, u"br"_qs,   u"col"_qs,   u"embed"_qs,
                                          u"hr"_qs,   u"img"_qs,  u"input"_qs, u"link"_qs, u"meta"_qs,
                                          u"param"_qs, u"source"_qs, u"track"_qs, u"wbr"_qs};
        m_place.kind = Place::Kind::Text;
        if (m_closing) {
            const qsizetype at = m_place.open.lastIndexOf(m_name);
            if (at >= 0)
                m_place.open.resize(at);
        } else if (m_name == u"script" || m_name == u"style") {
            m_place.kind = Place::Kind::Raw;
            m_place.rawEnd = u"</"_qs + m_name;
        } else if (!selfClosed && !kVoid.contains(m_name) && !m_name.isEmpty()) {
            m_place.open.append(m_name);
        }
    }

    Place m_place;
    QString m_name;
    bool m_closing = false, m_naming = false;
};

// Whether `value` can stand at `place`: nothing that ends the attribute or tag it is in, and in text no tag
// that closes one of the template's own elements (what a second snippet after the first brings).
bool fitsPlace(const QString& value, const Pattern::Place& place) {
    using K = Pattern::Place::Kind;
    switch (place.kind) {
    case K::Attribute:
        return !value.contains(place.quote) && !value.contains(u'<') && !value.contains(u'>');
    case K::Tag:
        return !value.contains(u'<') && !value.contains(u'>');
    case K::Raw:
        return !value.contains(place.rawEnd, Qt::CaseInsensitive);
    case K::Text:
        break;
    }
    if (place.open.isEmpty() || !value.contains(u"</"_qs))
        return true;
    QStringList own; // the elements the value opens itself
    static const QRegularExpression tag(QStringLiteral("<(/?)([A-Za-z][A-Za-z0-9-]*)"));
    for (auto it = tag.globalMatch(value); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const QString name = m.captured(2).toLower();
        if (m.capturedLength(1) == 0) {
            own.append(name);
            continue;
        }
        const qsizetype at = own.lastIndexOf(name);
        if (at >= 0)
            own.resize(at);
        else if (place.open.contains(name))
            return false;
    }
    return true;
}

} // namespace

namespace {

// A literal piece's text as snippets hold it: LF line breaks; the blank space the template ends with may be
// lost or doubled on the way (the expression's `\s*\z` takes it).
void chopTrailingSpace(QString& text) {
    while (!text.isEmpty() && text.back().isSpace())
        text.chop(1);
}

QString literalText(const QList<Piece>& pieces, qsizetype i) {
    QString text = lf(pieces[i].text);
    if (i == pieces.size() - 1)
        chopTrailingSpace(text);
    return text;
}

} // namespace

bool Pattern::compile(bool check) {
    QString source = QStringLiteral("\\A");
    m_captures.clear();
    m_hows.clear();
    m_isNumber.clear();
    m_places.clear();
    m_prefix.clear();
    m_literals.clear();
    MarkupScan scan;
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        const Piece& p = pieces[i];
        switch (p.kind) {
        case Kind::Literal: {
            const QString text = literalText(pieces, i);
            if (i == 0)
                m_prefix = text;
            m_literals.append(text);
            source += QRegularExpression::escape(text);
            scan.feed(text);
            break;
        }
        case Kind::Value:
            source += QStringLiteral("(.*?)");
            m_captures.append(p.text);
            m_hows.append(p.how);
            m_isNumber.append(false);
            m_places.append(scan.place());
            break;
        case Kind::Number:
            source += QStringLiteral("(-?[0-9]+(?:\\.[0-9]+)?)");
            m_captures.append(p.text);
            m_hows.append(p.how);
            m_isNumber.append(true);
            m_places.append(scan.place());
            break;
        case Kind::Word:
            source += QStringLiteral("[\\w.\\-]*?");
            break;
        case Kind::Computed:
            source += QStringLiteral(".*?");
            break;
        }
    }
    const auto options = QRegularExpression::DotMatchesEverythingOption | QRegularExpression::UseUnicodePropertiesOption;
    m_one = QRegularExpression(source.mid(2), options);
    source += QStringLiteral("\\s*\\z");
    m_source = source;
    m_expression = QRegularExpression(source, options);
    // Checking compiles the expression; one read back from a file was checked when it was learnt, and is
    // compiled only when a snippet gets as far as needing it.
    return !check || m_expression.isValid();
}

int Pattern::literalLength() const {
    int n = 0;
    for (const Piece& p : pieces)
        if (p.kind == Kind::Literal)
            n += int(p.text.size());
    return n;
}

bool Pattern::fits(const QStringList& values) const {
    for (qsizetype i = 0; i < values.size(); ++i)
        if (!fitsPlace(values[i], m_places[i]))
            return false;
    return true;
}

QList<Pattern::Capture> Pattern::captures(const QString& snippet) const {
    QList<Capture> found;
    const QRegularExpressionMatch m = m_expression.match(snippet);
    if (m.hasMatch())
        for (qsizetype i = 0; i < m_captures.size(); ++i)
            found.append({m_captures[i], m.capturedStart(int(i) + 1), m.capturedLength(int(i) + 1),
                          m_isNumber[i] ? QString() : m_hows[i], m_isNumber[i] && !m_hows[i].isEmpty(),
                          m_isNumber[i] ? m_hows[i] : QString()});
    return found;
}

qsizetype Pattern::endOfOne(const QString& text, qsizetype from) const {
    if (!QStringView(text).mid(from).startsWith(m_prefix))
        return -1;
    const QRegularExpressionMatch m =
        m_one.match(text, from, QRegularExpression::NormalMatch, QRegularExpression::AnchorAtOffsetMatchOption);
    if (!m.hasMatch())
        return -1;
    QStringList values;
    for (qsizetype i = 0; i < m_captures.size(); ++i)
        values.append(m.captured(int(i) + 1));
    return fits(values) ? m.capturedEnd() : -1;
}

std::optional<Restored> Pattern::match(const QString& snippet, bool* spanned) const {
    if (!snippet.startsWith(m_prefix))
        return std::nullopt;
    // The start of this template once more: a second snippet of the same tool pasted after the first (the
    // expression would only match by taking it into a value, at a cost that grows with every copy).
    if (telling(m_prefix) && snippet.indexOf(m_prefix, 1) > 0) {
        if (spanned)
            *spanned = true;
        return std::nullopt;
    }
    // Every piece of template text in its order, found by plain search before the expression runs: most
    // patterns of a tool with many choices fail here, without the expression's backtracking.
    qsizetype from = 0;
    for (const QString& literal : m_literals) {
        from = snippet.indexOf(literal, from);
        if (from < 0)
            return std::nullopt;
        from += literal.size();
    }
    const QRegularExpressionMatch m = m_expression.match(snippet);
    if (!m.hasMatch())
        return std::nullopt;
    QStringList values;
    for (qsizetype i = 0; i < m_captures.size(); ++i)
        values.append(m.captured(int(i) + 1));
    if (!fits(values)) {
        if (spanned)
            *spanned = true;
        return std::nullopt;
    }
    // A value that shows in several places and was edited by hand in one of them: the edit is what
    // differs from the others, so the least frequent reading wins; where none is rarer than the others
    // (two places, one edited), the history says which is the edit.
    QStringList order;
    QHash<QString, QStringList> readings;
    QList<qsizetype> differences; // captures that hold one box less another
    for (qsizetype i = 0; i < m_captures.size(); ++i) {
        if (!m_hows[i].isEmpty() && m_isNumber[i]) {
            differences.append(i);
            continue;
        }
        if (!readings.contains(m_captures[i]))
            order.append(m_captures[i]);
        readings[m_captures[i]].append(undo(m_hows[i], values[i]));
    }
    // A box that shows only taken away from another: worked back from the other's value.
    for (const qsizetype i : differences) {
        const QString &whole = m_captures[i], &part = m_hows[i];
        if (readings.contains(whole) && !readings.contains(part)) {
            order.append(part);
            readings[part].append(text::fromNumber(readings[whole].first().toDouble() - values[i].toDouble()));
        } else if (readings.contains(part) && !readings.contains(whole)) {
            order.append(whole);
            readings[whole].append(text::fromNumber(readings[part].first().toDouble() + values[i].toDouble()));
        }
    }
    Restored r{tool, button, choices, {}};
    r.retype = retype;
    for (const QString& name : order) {
        const QStringList& seen = readings[name];
        QString best = seen.first();
        for (const QString& s : seen)
            if (seen.count(s) < seen.count(best))
                best = s;
        bool tie = false;
        for (const QString& s : seen)
            tie = tie || (s != best && seen.count(s) == seen.count(best));
        if (tie)
            r.ties.insert(name, seen);
        r.values.append({name, QStringLiteral("text"), best});
    }
    return r;
}

void Restorer::add(Pattern pattern) {
    m_patterns.append(std::move(pattern));
}

void Restorer::addReader(const QString& tool, const QString& button, SnippetReader reader) {
    m_readers.append({tool, button, std::move(reader)});
}

namespace {

// The file starts with this line, then the format's number and the key (compact JSON); then the tools that
// cannot be restored, the marks, every text the patterns hold once (a tool's choices share most of their
// templates' text), and the patterns, each a list of numbers into those texts.
constexpr char kCacheMagic[] = "VORLIK RESTORE PATTERNS\n";
constexpr quint32 kCacheFormat = 4;
constexpr auto kStreamVersion = QDataStream::Qt_6_4;

class TextTable {
public:
    quint32 id(const QString& text) {
        const auto it = m_ids.constFind(text);
        if (it != m_ids.cend())
            return *it;
        m_texts.append(text);
        return m_ids.insert(text, quint32(m_texts.size() - 1)).value();
    }
    const QStringList& texts() const { return m_texts; }

private:
    QHash<QString, quint32> m_ids;
    QStringList m_texts;
};

// Reads the patterns as Restorer::save wrote them after the table: big-endian 32-bit numbers, each bounded by
// what it may be (a count by what is left, a text by the table), straight from the file's bytes.
class PatternReader {
public:
    PatternReader(QByteArrayView body, const QStringList& table, const QStringList& lfTable)
        : m_at(body.data()), m_end(body.data() + body.size()), m_table(table), m_lfTable(lfTable) {}
    bool ok() const { return m_ok; }
    bool atEnd() const { return m_at == m_end; }
    quint32 number() {
        if (m_end - m_at < 4) {
            m_ok = false;
            return 0;
        }
        const quint32 n = qFromBigEndian<quint32>(m_at);
        m_at += 4;
        return n;
    }
    quint32 count() {
        const quint32 n = number();
        m_ok = m_ok && qint64(n) <= (m_end - m_at) / 4;
        return m_ok ? n : 0;
    }
    quint32 id() {
        const quint32 n = number();
        m_ok = m_ok && n < quint32(m_table.size());
        return m_ok ? n : 0;
    }
    QString text() { return m_table.value(id()); }
    QStringList texts() {
        QStringList list;
        for (quint32 i = 0, n = count(); i < n && ok(); ++i)
            list.append(text());
        return list;
    }
    QList<Value> values() {
        QList<Value> list;
        for (quint32 i = 0, n = count(); i < n && ok(); ++i) {
            Value v;
            v.name = text();
            v.kind = text();
            v.value = text();
            list.append(std::move(v));
        }
        return list;
    }
    // A pattern's pieces as kind, text and how, and its literals as snippets hold them (see literalText).
    struct Pieces {
        QVarLengthArray<quint32, 192> numbers;
        QStringList literals;
        bool startsWithLiteral = false;
    };
    bool pieces(Pieces* read) {
        const quint32 n = count();
        for (quint32 i = 0; i < n && ok(); ++i) {
            const quint32 kind = number(), text = id(), how = id();
            if (!ok() || kind > quint32(Kind::Word))
                return false;
            const quint32 piece[] = {kind, text, how};
            read->numbers.append(piece, 3);
            if (Kind(kind) == Kind::Literal) {
                QString snippetText = m_lfTable[text];
                if (i == n - 1)
                    chopTrailingSpace(snippetText);
                read->literals.append(snippetText);
                read->startsWithLiteral = read->startsWithLiteral || i == 0;
            }
        }
        return ok() && n > 0;
    }
    void make(const Pieces& read, Pattern& p) const {
        for (qsizetype i = 0; i + 2 < read.numbers.size(); i += 3)
            p.pieces.append({Kind(read.numbers[i]), m_table[read.numbers[i + 1]], m_table[read.numbers[i + 2]]});
    }

private:
    const char* m_at;
    const char* m_end;
    const QStringList &m_table, &m_lfTable;
    bool m_ok = true;
};

} // namespace

QByteArray Restorer::save(const QJsonObject& key) const {
    TextTable table;
    QByteArray body;
    QDataStream patterns(&body, QIODevice::WriteOnly);
    patterns.setVersion(kStreamVersion);
    auto texts = [&](const QStringList& list) {
        patterns << quint32(list.size());
        for (const QString& t : list)
            patterns << table.id(t);
    };
    patterns << quint32(m_patterns.size());
    for (const Pattern& p : m_patterns) {
        patterns << table.id(p.tool) << table.id(p.button) << quint32(p.choices.size());
        for (const Value& v : p.choices)
            patterns << table.id(v.name) << table.id(v.kind) << table.id(v.value);
        texts(p.retype);
        texts(p.texts);
        patterns << quint32(p.pieces.size());
        for (const Piece& piece : p.pieces)
            patterns << quint32(piece.kind) << table.id(piece.text) << table.id(piece.how);
    }

    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(kStreamVersion);
    out.writeRawData(kCacheMagic, sizeof kCacheMagic - 1);
    out << kCacheFormat << QJsonDocument(key).toJson(QJsonDocument::Compact);
    out << quint32(notRestorable.size());
    for (const auto& [tool, why] : notRestorable)
        out << tool << why;
    out << quint32(marks.size());
    for (auto it = marks.begin(); it != marks.end(); ++it)
        out << it.key() << it.value();
    out << table.texts();
    out.writeRawData(body.constData(), int(body.size()));
    return bytes;
}

std::optional<Restorer> Restorer::load(const QByteArray& bytes, const std::function<bool(const QJsonObject&)>& keyHolds,
                                       const SnippetCandidates* only) {
    if (!bytes.startsWith(kCacheMagic))
        return std::nullopt;
    QDataStream in(bytes);
    in.setVersion(kStreamVersion);
    in.skipRawData(sizeof kCacheMagic - 1);
    quint32 format = 0;
    QByteArray keyText;
    in >> format;
    if (in.status() != QDataStream::Ok || format != kCacheFormat)
        return std::nullopt;
    in >> keyText;
    const QJsonDocument key = QJsonDocument::fromJson(keyText);
    if (in.status() != QDataStream::Ok || !key.isObject() || !keyHolds(key.object()))
        return std::nullopt;
    Restorer r;
    auto counted = [&](quint32* n) {
        in >> *n;
        return in.status() == QDataStream::Ok && qint64(*n) <= bytes.size();
    };
    quint32 n = 0;
    if (!counted(&n))
        return std::nullopt;
    for (quint32 i = 0; i < n && in.status() == QDataStream::Ok; ++i) {
        QString tool, why;
        in >> tool >> why;
        r.notRestorable.append({tool, why});
    }
    if (!counted(&n))
        return std::nullopt;
    for (quint32 i = 0; i < n && in.status() == QDataStream::Ok; ++i) {
        QString mark, tool;
        in >> mark >> tool;
        r.marks.insert(mark, tool);
    }
    QStringList table;
    in >> table;
    if (in.status() != QDataStream::Ok)
        return std::nullopt;
    QStringList lfTable;
    for (const QString& text : std::as_const(table))
        lfTable.append(lf(text));
    PatternReader read(QByteArrayView(bytes).sliced(in.device()->pos()), table, lfTable);
    for (quint32 i = 0, patterns = read.count(); i < patterns && read.ok(); ++i) {
        Pattern p;
        p.tool = read.text();
        p.button = read.text();
        p.choices = read.values();
        p.retype = read.texts();
        p.texts = read.texts();
        PatternReader::Pieces pieces;
        if (!read.pieces(&pieces) || p.tool.isEmpty())
            return std::nullopt;
        // Only what may match the one snippet: its start, then the template's text in its order.
        if (only && !((!pieces.startsWithLiteral || only->starts(pieces.literals.first())) && only->holds(pieces.literals)))
            continue;
        read.make(pieces, p);
        if (!p.compile(false))
            return std::nullopt;
        r.add(std::move(p));
    }
    if (!read.ok() || !read.atEnd())
        return std::nullopt;
    return r;
}

namespace {

QString lineAndColumn(const QString& text, qsizetype at) {
    const qsizetype line = text.left(at).count(u'\n') + 1;
    const qsizetype column = at - (at > 0 ? text.lastIndexOf(u'\n', at - 1) + 1 : 0) + 1;
    return QStringLiteral("第 %1 行第 %2 列").arg(line).arg(column);
}

struct Start {
    qsizetype at = -1;
    const Pattern* pattern = nullptr;
};

// The first place at or after `from` where a snippet of a known template starts.
Start firstStart(const QList<Pattern>& patterns, const QString& text, qsizetype from) {
    Start first;
    for (const Pattern& p : patterns) {
        if (!telling(p.prefix()))
            continue;
        const qsizetype at = text.indexOf(p.prefix(), from);
        if (at >= 0 && (first.at < 0 || at < first.at ||
                        (at == first.at && p.literalLength() > first.pattern->literalLength())))
            first = {at, &p};
    }
    return first;
}

} // namespace

std::optional<Restored> Restorer::restore(const QString& snippet, QString* error) const {
    const QString text = lf(snippet);
    if (text.trimmed().isEmpty()) {
        *error = QStringLiteral("请先粘贴要还原的代码");
        return std::nullopt;
    }
    // A pasted snippet often gains or loses a line break at its start or end.
    QString trimmed = text;
    while (!trimmed.isEmpty() && trimmed.back().isSpace())
        trimmed.chop(1);
    qsizetype start = 0;
    while (start < trimmed.size() && trimmed[start].isSpace())
        ++start;
    // Blank space after the snippet is matched by the patterns themselves.
    QStringList readings{text};
    if (start > 0)
        readings.append(text.mid(start));
    // The most specific pattern that matches (the first of those as specific): tried from the most specific
    // down, the first match is the one, and the others' expressions are never compiled.
    QList<std::pair<int, const Pattern*>> bySpecificity;
    for (const Pattern& p : m_patterns)
        bySpecificity.append({p.literalLength(), &p});
    std::stable_sort(bySpecificity.begin(), bySpecificity.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    const Pattern* best = nullptr;
    std::optional<Restored> found;
    for (const auto& [length, p] : bySpecificity) {
        for (qsizetype i = 0; !found && i < readings.size(); ++i)
            found = p->match(readings[i]);
        if (found) {
            best = p;
            break;
        }
    }
    if (found) {
        found->pattern = std::make_shared<const Pattern>(*best);
        return found;
    }
    // A tool's own reader, for a snippet that holds no other tool's.
    if (firstStart(m_patterns, text, 0).at < 0)
        for (const Reader& reader : m_readers)
            if (std::optional<QList<Value>> values = reader.read(text))
                return Restored{reader.tool, reader.button, *values, {}, {}};

    // Said where it is: a second snippet after the first, or text before or after the one snippet.
    const Start first = firstStart(m_patterns, trimmed, start);
    const QString tool = first.pattern ? first.pattern->tool : QString();
    if (first.at > start) {
        *error = QStringLiteral("代码前后还有别的内容：%1之前的内容不是“%2”生成的代码。请只粘贴本软件生成的那一段代码。")
                     .arg(lineAndColumn(trimmed, first.at), tool);
        return std::nullopt;
    }
    if (first.at == start) {
        const Start second = firstStart(m_patterns, trimmed, start + first.pattern->prefix().size());
        if (second.at >= 0) {
            *error = QStringLiteral("这里有不止一段代码：第二段（“%1”的代码）从%2开始。请一次只粘贴一段代码。")
                         .arg(second.pattern->tool, lineAndColumn(trimmed, second.at));
            return std::nullopt;
        }
        // One snippet and something else after it: where the snippet ends.
        qsizetype end = -1;
        for (const Pattern& p : m_patterns)
            if (p.prefix() == first.pattern->prefix())
                if (const qsizetype e = p.endOfOne(trimmed, start); e > end)
                    end = e;
        if (end > start && end < trimmed.size()) {
            while (trimmed[end].isSpace())
                ++end;
            *error = QStringLiteral("代码前后还有别的内容：从%1起的内容不是“%2”生成的代码。请只粘贴本软件生成的那一段代码。")
                         .arg(lineAndColumn(trimmed, end), tool);
            return std::nullopt;
        }
    }
    // Recognisably one tool's (its data-title, or the whole of a fixed text): said whose, and why it does
    // not come back.
    for (const QString& mark : QStringList{fixedMark(text)} + snippetMarks(text)) {
        const QString owner = marks.value(mark);
        if (owner.isEmpty())
            continue;
        QString why;
        for (const auto& [tool, reason] : notRestorable)
            if (tool == owner)
                why = reason;
        *error = why.isEmpty()
                     ? QStringLiteral("这段代码是“%1”生成的，但和它的模板对不上了（模板部分可能被改动过），无法还原。").arg(owner)
                     : QStringLiteral("这段代码是“%1”生成的，但%2，无法还原。").arg(owner, why);
        if (!m_incomplete.isEmpty())
            *error += u'\n' + m_incomplete;
        return std::nullopt;
    }
    *error = QStringLiteral("这段代码与本软件的任何模板都对不上，无法还原。");
    if (!m_incomplete.isEmpty())
        *error += u'\n' + m_incomplete;
    return std::nullopt;
}

namespace {

// Without the blank space a paste gains or loses at its start.
QString withoutLeadingSpace(const QString& text) {
    qsizetype start = 0;
    while (start < text.size() && text[start].isSpace())
        ++start;
    return text.mid(start);
}

// A snippet as the editor keeps it: LF line breaks, no blank space around it.
QString normalised(const QString& snippet) {
    return lf(snippet).trimmed();
}

} // namespace

SnippetCandidates::SnippetCandidates(const QString& snippet)
    : m_text(lf(snippet)), m_trimmed(withoutLeadingSpace(m_text)) {}

bool SnippetCandidates::starts(const QString& prefix) const {
    return m_text.startsWith(prefix) || m_trimmed.startsWith(prefix);
}

bool SnippetCandidates::holds(const QStringList& literals) const {
    for (const QString* text : {&m_text, &m_trimmed}) {
        qsizetype from = 0;
        for (const QString& literal : literals) {
            from = text->indexOf(literal, from);
            if (from < 0)
                break;
            from += literal.size();
        }
        if (from >= 0)
            return true;
    }
    return false;
}

QStringList unreproduced(const Restored& restored, const QString& snippet, const QString& regenerated) {
    if (normalised(snippet) == normalised(regenerated))
        return {};
    QStringList read; // the boxes whose text was read from the snippet, in their order
    for (const Value& v : restored.values)
        if (v.kind == u"text")
            read.append(v.name);
    if (!restored.pattern)
        return read;
    const Pattern& p = *restored.pattern;
    auto capturesOf = [&p](const QString& text, QString* matched) {
        for (const QString& reading : {lf(text), withoutLeadingSpace(lf(text))})
            if (p.match(reading)) {
                *matched = reading;
                return p.captures(reading);
            }
        return QList<Pattern::Capture>();
    };
    QString was, now;
    const QList<Pattern::Capture> before = capturesOf(snippet, &was), after = capturesOf(regenerated, &now);
    if (was.isEmpty() || now.isEmpty() || before.size() != after.size())
        return read; // another text than the pattern's: nothing read can be trusted
    auto same = [&](qsizetype i) {
        return QStringView(was).mid(before[i].at, before[i].length) == QStringView(now).mid(after[i].at, after[i].length);
    };
    // A box holds when one of its own places reads as in the snippet; a number worked out from two boxes
    // that does not names whichever of the two has no own place that holds (both, when both have).
    QSet<QString> holds, placed;
    for (qsizetype i = 0; i < before.size(); ++i)
        if (!before[i].derived) {
            placed.insert(before[i].control);
            if (same(i))
                holds.insert(before[i].control);
        }
    QSet<QString> wrong;
    for (const QString& box : std::as_const(placed))
        if (!holds.contains(box))
            wrong.insert(box);
    for (qsizetype i = 0; i < before.size(); ++i) {
        if (!before[i].derived || same(i))
            continue;
        const QString boxes[] = {before[i].control, before[i].less};
        const bool eitherOpen = !holds.contains(boxes[0]) || !holds.contains(boxes[1]);
        for (const QString& box : boxes)
            if (!eitherOpen || !holds.contains(box))
                wrong.insert(box);
    }
    QStringList named;
    for (const QString& box : read)
        if (wrong.contains(box))
            named.append(box);
    return named;
}

QString unreproducedNote(const QStringList& boxes) {
    return QStringLiteral("这些内容按代码里的写法填回后，生成的代码和原来的不一样（可能在店铺里手工改过），已留空，请重新填写：") +
           boxes.join(u"、"_qs);
}

void resolveTies(Restored& restored, Store& store) {
    if (restored.ties.isEmpty())
        return;
    // The kept entry of the same tool whose values are most like what was read: its value is the one the
    // seller did not edit.
    const QList<QList<Value>> kept = store.recentValues(restored.tool, 500);
    const QList<Value>* nearest = nullptr;
    int nearestScore = -1;
    for (const QList<Value>& values : kept) {
        int score = 0;
        for (const Value& r : restored.values)
            for (const Value& v : values)
                if (v.name == r.name && v.value == r.value && !restored.ties.contains(r.name))
                    ++score;
        if (score > nearestScore) {
            nearest = &values;
            nearestScore = score;
        }
    }
    for (Value& r : restored.values) {
        const auto tie = restored.ties.constFind(r.name);
        if (tie == restored.ties.cend())
            continue;
        bool settled = false;
        for (const Value& v : nearest ? *nearest : QList<Value>()) {
            if (v.name != r.name || !tie->contains(v.value))
                continue;
            for (const QString& reading : *tie)
                if (reading != v.value) {
                    r.value = reading;
                    settled = true;
                    break;
                }
        }
        if (!settled) {
            QStringList shown;
            for (const QString& reading : *tie)
                if (!shown.contains(reading))
                    shown.append(reading);
            restored.notes.append(QStringLiteral("“%1”在代码里有几处，写的不一样（%2），已填入“%3”，请核对。")
                                      .arg(r.name, shown.join(u"、"_qs), r.value));
        }
    }
    restored.ties.clear();
}

namespace {

// &amp; &lt; &gt; &quot; &apos; and numeric references.
QString htmlUnescape(const QString& text) {
    static const QHash<QString, QString> named = {{u"amp"_qs, u"&"_qs},   {u"lt"_qs, u"<"_qs},  {u"gt"_qs, u">"_qs},
                                                  {u"quot"_qs, u"\""_qs}, {u"apos"_qs, u"'"_qs}, {u"nbsp"_qs, QString(QChar(0xa0))}};
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const qsizetype end = text[i] == u'&' ? text.indexOf(u';', i + 1) : -1;
        if (end > i + 1 && end - i <= 10) {
            const QString name = text.mid(i + 1, end - i - 1);
            bool ok = false;
            uint code = 0;
            if (name.startsWith(u"#x"_qs, Qt::CaseInsensitive))
                code = name.mid(2).toUInt(&ok, 16);
            else if (name.startsWith(u'#'))
                code = name.mid(1).toUInt(&ok, 10);
            if (ok && code > 0 && code <= 0x10ffff) {
                const char32_t c = code;
                out += QString::fromUcs4(&c, 1);
                i = end;
                continue;
            }
            if (named.contains(name)) {
                out += named.value(name);
                i = end;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

// Backslash escapes of a script string.
QString scriptUnescape(const QString& text) {
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != u'\\' || i + 1 == text.size()) {
            out += text[i];
            continue;
        }
        const QChar c = text[++i];
        if (c == u'n')
            out += u'\n';
        else if (c == u'r')
            out += u'\r';
        else if (c == u't')
            out += u'\t';
        else if (c == u'u' && i + 4 < text.size()) {
            bool ok = false;
            const ushort code = text.mid(i + 1, 4).toUShort(&ok, 16);
            out += ok ? QString(QChar(code)) : text.mid(i - 1, 6);
            i += 4;
        } else
            out += c;
    }
    return out;
}

} // namespace

QString retypeNote(const QStringList& boxes) {
    return QStringLiteral("这些内容没能从代码里读出（代码里是工具算出或从网页读到的结果），请重新填写：") +
           boxes.join(u"、"_qs);
}

QString undo(const QString& how, const QString& written) {
    if (how == u"html")
        return htmlUnescape(written);
    if (how == u"htmljs")
        return scriptUnescape(htmlUnescape(written));
    if (how == u"url") {
        const QByteArray bytes = QByteArray::fromPercentEncoding(written.toUtf8());
        QStringDecoder utf8(QStringDecoder::Utf8);
        const QString text = utf8.decode(bytes);
        return utf8.hasError() ? gbk::decode(bytes) : text;
    }
    return written;
}

QString fixedMark(const QString& snippet) {
    return u'\x01' + lf(snippet).trimmed();
}

QStringList snippetMarks(const QString& snippet) {
    static const QRegularExpression title(QStringLiteral("data-title\\s*=\\s*[\"']([^\"'<>]{4,80})[\"']"));
    QStringList found;
    for (auto it = title.globalMatch(snippet); it.hasNext();)
        if (const QString t = it.next().captured(1); !found.contains(t))
            found.append(t);
    return found;
}

QList<Pattern> probeTool(const ToolProbe& probe, QString* whyNot, QStringList* marks) {
    QList<Pattern> patterns;
    QSet<QString> seen;
    QString firstProblem;
    bool escapesChecked = false;
    QHash<QString, QString> unescape; // per box: how the tool escaped it
    // Each choice set once; one that took a Taobao shop's address once more with a Tmall shop's, whose
    // snippet may come of another template (the boxes keep the modes the first run settled on).
    struct Run {
        QList<Value> choices;
        QList<Mode> modes; // empty: worked out from the refusals
    };
    QList<Run> runs;
    for (const QList<Value>& choices : variants(probe.initial))
        runs.append({choices, {}});
    for (qsizetype r = 0; r < runs.size(); ++r) {
        if (probe.asked)
            probe.asked(); // what the runs of this choice ask for, from here
        const QList<Value> choices = runs[r].choices;
        const bool tmallShop = !runs[r].modes.isEmpty();
        FormState base = probe.initial;
        QString error;
        for (const Value& v : choices)
            base.assign(v.name, v.value, &error);

        Markers m;
        m.names = probe.typed;
        for (const QString& name : probe.typed) {
            // A box that opens with a number takes numbers: the tool may compute with it.
            bool ok = false;
            const int first = probe.initial.text(name).trimmed().toInt(&ok);
            m.modes.append(ok || measure(name) ? Mode::Up : Mode::Text);
            m.bases.append(ok && first > 0 ? first : 100);
        }
        if (tmallShop)
            m.modes = runs[r].modes;
        // A refusal names the box it wants changed: that box is tried as an address, then as a number.
        std::optional<Outcome> outs[2];
        QString problem;
        bool retriedAsNumbers = tmallShop;
        for (int attempt = 0; attempt < 8 * int(m.names.size()) + 2; ++attempt) {
            problem.clear();
            int refusedAt = -1;
            for (int run = 0; run < 2 && problem.isEmpty() && refusedAt < 0; ++run) {
                FormState state = base;
                for (int k = 0; k < m.names.size(); ++k)
                    state.setText(m.names[k], m.marker(k, run));
                outs[run] = probe.generate(state);
                if (!outs[run]) {
                    problem = QStringLiteral("没有生成代码");
                } else if (outs[run]->refused()) {
                    refusedAt = int(m.names.indexOf(outs[run]->focus));
                    if (refusedAt < 0 || m.modes[refusedAt] == Mode::Down)
                        problem = outs[run]->messages.isEmpty() ? QStringLiteral("生成被拒绝")
                                                                : outs[run]->messages.first().text;
                } else if (!outs[run]->clipboard) {
                    problem = QStringLiteral("不复制代码");
                }
            }
            if (refusedAt >= 0 && problem.isEmpty()) {
                if (tmallShop) { // a tool for Taobao shops only
                    problem = QStringLiteral("生成被拒绝");
                    break;
                }
                Mode& mode = m.modes[refusedAt];
                mode = Mode(int(mode) + 1);
                if (mode == Mode::Down && m.bases[refusedAt] - refusedAt - 2 <= 0)
                    problem = outs[0] && outs[0]->refused() ? outs[0]->messages.value(0).text : QString();
                continue;
            }
            // A box whose text marker left no trace may be read as a number (text reads as 0): once,
            // such boxes are given numbers instead.
            if (problem.isEmpty() && !retriedAsNumbers) {
                retriedAsNumbers = true;
                bool changed = false;
                for (int k = 0; k < m.names.size(); ++k)
                    if (!m.numeric(k) && !m.page(k) && !traced(*outs[0]->clipboard, m.marker(k, 0))) {
                        m.modes[k] = Mode::Up;
                        changed = true;
                    }
                if (changed)
                    continue;
            }
            break;
        }
        if (!problem.isEmpty() || !outs[0] || !outs[1] || outs[0]->refused() || outs[1]->refused()) {
            if (firstProblem.isEmpty() && !tmallShop)
                firstProblem = problem.isEmpty() ? QStringLiteral("生成被拒绝") : problem;
            continue;
        }
        if (!tmallShop && m.modes.contains(Mode::Shop)) {
            QList<Mode> modes = m.modes;
            std::replace(modes.begin(), modes.end(), Mode::Shop, Mode::TmallShop);
            runs.append({choices, modes});
        }

        const QString a = lf(*outs[0]->clipboard), b = lf(*outs[1]->clipboard);
        if (marks)
            for (const QString& mark : snippetMarks(a))
                if (!marks->contains(mark))
                    marks->append(mark);
        const QList<Place> pa = places(a, m, 0), pb = places(b, m, 1);
        bool same = pa.size() == pb.size();
        for (qsizetype i = 0; same && i < pa.size(); ++i)
            same = pa[i].control == pb[i].control;
        if (!same) {
            if (firstProblem.isEmpty())
                firstProblem = QStringLiteral("填写的内容在代码里的位置不固定");
            continue;
        }
        Pattern p;
        p.tool = probe.tool;
        p.button = probe.button;
        p.choices = choices;
        if (probe.asked)
            p.texts = probe.asked();
        qsizetype fromA = 0, fromB = 0;
        for (qsizetype i = 0; i <= pa.size(); ++i) {
            const qsizetype endA = i < pa.size() ? pa[i].at : a.size();
            const qsizetype endB = i < pb.size() ? pb[i].at : b.size();
            compareStretch(a.mid(fromA, endA - fromA), b.mid(fromB, endB - fromB), m, p.pieces);
            if (i < pa.size()) {
                append(p.pieces, Kind::Value, m.names[pa[i].control], pa[i].how);
                fromA = endA + pa[i].length;
                fromB = endB + pb[i].length;
            }
        }
        // A typed value that left no trace while the tool's own parts changed went in transformed (encoded,
        // cut up): the snippet does not give it back.
        bool computed = false;
        QSet<QString> captured;
        for (const Piece& piece : p.pieces) {
            computed = computed || piece.kind == Kind::Computed || piece.kind == Kind::Word;
            if (piece.kind == Kind::Value || piece.kind == Kind::Number)
                captured.insert(piece.text);
            if (piece.kind == Kind::Number && !piece.how.isEmpty())
                captured.insert(piece.how);
        }
        QStringList lost;
        for (int k = 0; k < m.names.size(); ++k) {
            if (captured.contains(m.names[k]))
                continue;
            // The address of a page the tool read an id from: the snippet holds the id, the seller types
            // the address again.
            if (m.page(k))
                p.retype.append(m.names[k]);
            else
                lost.append(m.names[k]);
        }
        if (computed && !lost.isEmpty()) {
            bool anyUsed = false;
            // Used at all? The same run with only these boxes emptied must give the same text.
            FormState state = base;
            for (int k = 0; k < m.names.size(); ++k)
                state.setText(m.names[k], lost.contains(m.names[k]) ? QString() : m.marker(k, 0));
            const std::optional<Outcome> without = probe.generate(state);
            if (!without || without->refused() || !without->clipboard)
                anyUsed = true;
            else {
                // Drawn names differ from run to run; any other word that changed came from these boxes
                // (a height less a gap the snippet does not show).
                const QStringList ww = words(lf(*without->clipboard)), wa = words(a);
                anyUsed = ww.size() != wa.size();
                for (qsizetype i = 0; !anyUsed && i < ww.size(); ++i)
                    anyUsed = ww[i] != wa[i] && numberChanged(ww[i], wa[i]);
            }
            // Worked into the snippet in a way it does not give back: the tool opens with what could be
            // read, and these boxes are named to be typed again.
            if (anyUsed)
                p.retype += lost;
        }
        // The same text whatever was typed: nothing to read back, but its snippet is known by its whole text.
        if (p.pieces.size() == 1 && p.pieces.first().kind == Kind::Literal) {
            if (marks && !marks->contains(fixedMark(a)))
                marks->append(fixedMark(a));
            if (firstProblem.isEmpty())
                firstProblem = QStringLiteral("它的代码是固定的，没有填写的内容");
            continue;
        }
        // A pattern that is mostly the seller's own text would take any snippet for its tool's.
        if (p.literalLength() < 20) {
            if (firstProblem.isEmpty())
                firstProblem = QStringLiteral("代码几乎全是填写的内容，没有可辨认的模板");
            continue;
        }
        if (!p.compile() || seen.contains(p.expression()))
            continue;
        // Text that goes in escaped (HTML entities, script quoting) would come back escaped: once per
        // tool, the free-text boxes are given markers with the characters escaping changes.
        if (!escapesChecked) {
            escapesChecked = true;
            static const QString kSpecial = QStringLiteral("&\"'<");
            // One box at a time: a box that refuses these characters (an address) says nothing of the others.
            QStringList escaped;
            for (int k = 0; k < m.names.size(); ++k) {
                if (m.modes[k] != Mode::Text)
                    continue;
                FormState state = base;
                for (int j = 0; j < m.names.size(); ++j)
                    state.setText(m.names[j], m.marker(j, 0) + (j == k ? kSpecial : QString()));
                const std::optional<Outcome> special = probe.generate(state);
                if (!special || special->refused() || !special->clipboard)
                    continue;
                const QString out = lf(*special->clipboard);
                const QString typed = m.marker(k, 0) + kSpecial;
                if (!out.contains(m.marker(k, 0)) || out.contains(typed))
                    continue;
                // Escaped on the way in: read back through the unescaping that gives the typed text again.
                QString found;
                for (const QString& how : {u"html"_qs, u"htmljs"_qs})
                    if (found.isEmpty() && undo(how, out).contains(typed))
                        found = how;
                if (found.isEmpty())
                    escaped.append(m.names[k]);
                else
                    unescape.insert(m.names[k], found);
            }
            {
                if (!escaped.isEmpty()) {
                    if (whyNot)
                        *whyNot = QStringLiteral("填写的内容经过转义才进入代码：") + escaped.join(u"、"_qs);
                    return {};
                }
            }
        }
        bool unescaped = false;
        for (Piece& piece : p.pieces)
            if (piece.kind == Kind::Value && piece.how.isEmpty() && unescape.contains(piece.text)) {
                piece.how = unescape.value(piece.text);
                unescaped = true;
            }
        if (unescaped)
            p.compile();
        seen.insert(p.expression());
        patterns.append(std::move(p));
    }
    if (patterns.isEmpty() && whyNot)
        *whyNot = firstProblem.isEmpty() ? QStringLiteral("没有可用的模板") : firstProblem;
    return patterns;
}

} // namespace vorlik::history
