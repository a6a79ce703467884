#pragma once

// What a rule sees: the input, its UTF-8 bytes as the parser read them, the parsed tree flattened
// into document order, and a place to report. Rules report in byte offsets of the UTF-8 bytes (where
// the parser's positions point) or in QString offsets of the input; `run` turns both into lines and
// columns the seller sees.
#include "check/Check.h"

#include <gumbo.h>

#include <QByteArray>

#include <optional>
#include <vector>

namespace vorlik::check {

// A part of `v`, clamped to it.
inline QByteArrayView slice(QByteArrayView v, qsizetype from, qsizetype length = -1) {
    from = qBound<qsizetype>(0, from, v.size());
    if (length < 0 || length > v.size() - from)
        length = v.size() - from;
    return v.sliced(from, length);
}

// Elements whose content the tokenizer reads as text, whatever it looks like.
inline bool readsRawText(GumboTag tag) {
    switch (tag) {
    case GUMBO_TAG_SCRIPT: case GUMBO_TAG_STYLE: case GUMBO_TAG_TEXTAREA: case GUMBO_TAG_TITLE: case GUMBO_TAG_XMP:
    case GUMBO_TAG_IFRAME: case GUMBO_TAG_NOEMBED: case GUMBO_TAG_NOFRAMES: case GUMBO_TAG_PLAINTEXT:
        return true;
    default:
        return false;
    }
}

// An address of the snippet: an attribute's, or a url(...) in its CSS.
struct Address {
    enum class Kind { Link, Picture, Frame, Media, StyleSheet, Script, Other };
    QString value;        // as the browser reads it
    qsizetype offset = 0; // bytes of the address in the input, without quotes
    qsizetype length = 0;
    bool exact = true; // the input holds `value` as it stands (no character references)
    Kind kind = Kind::Other;
};

struct Context {
    const QString& text;
    const QByteArray& utf8;
    int moduleWidth = 950;
    bool fullScreen = false; // the code holds a full-screen container (see isFullScreen)
    GumboOutput* output = nullptr;
    std::vector<const GumboNode*> elements; // every element, in document order
    std::vector<const GumboNode*> texts;    // text, white space, comments and CDATA
    std::vector<unsigned> errorOffsets;     // byte offsets of the parser's own errors

    // One raw finding before its position is resolved.
    struct Raw {
        Finding finding;
        bool bytes = true; // offset/length are byte offsets of `utf8` (else QString offsets)
    };
    std::vector<Raw> raws;
    std::optional<QList<Address>> addresses; // found once, for the rules that look at addresses
    QString currentRule;                      // the id of the rule that reports now
    int countInRule = 0;
    int droppedInRule = 0;                    // its findings beyond maxPerRule, only counted
    std::vector<std::pair<QString, int>> dropped; // per rule that left some out, in the order of the rules
    int maxPerRule = kMaxPerRule;

    // The reports that follow are the rule `id`'s; endRule() keeps the count of what it left out.
    void startRule(const QString& id) {
        currentRule = id;
        countInRule = 0;
        droppedInRule = 0;
    }
    void endRule() {
        if (droppedInRule > 0)
            dropped.emplace_back(currentRule, droppedInRule);
    }

    // `fix` replaces the whole range; `edits`, when given, are the finer changes that make it (in the
    // same units as the range). Without `edits` the fix is one change of the range.
    void reportBytes(Severity severity, qsizetype offset, qsizetype length, const QString& message,
                     const QString& fix = {}, QList<Edit> edits = {});
    void reportText(Severity severity, qsizetype offset, qsizetype length, const QString& message,
                    const QString& fix = {}, QList<Edit> edits = {});

    // True when the current rule has reported all it may: what it still reports is only counted, so
    // a rule may skip building the message.
    bool full() const { return countInRule >= maxPerRule; }

    // Byte offset of a view into `utf8` (gumbo's pieces point into the buffer it was given).
    qsizetype offsetOf(const char* data) const { return data - utf8.constData(); }
    QByteArrayView bytes(qsizetype offset, qsizetype length) const { return slice(utf8, offset, length); }

private:
    bool admit();
};

} // namespace vorlik::check
