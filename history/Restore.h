#pragma once

#include "framework/FormState.h"
#include "framework/Outcome.h"
#include "history/HistoryStore.h"

#include <QHash>
#include <QJsonObject>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace vorlik::history {

struct Pattern;
class SnippetCandidates;

// A snippet read back: the tool that made it, the button that made it, and the values to enter.
struct Restored {
    QString tool;
    QString button;
    QList<Value> values;
    // Values that show in several places with different texts and no reading that stands out (two places,
    // one edited): every reading in the snippet's order. `resolveTies` asks the history which one is the edit.
    QHash<QString, QStringList> ties;
    // What the seller should look at (a value read two ways that the history could not settle).
    QStringList notes;
    // Boxes the snippet does not give back (the address of a page the tool read an id from): typed again.
    QStringList retype;
    // Boxes whose reading, entered, does not make the snippet again (a value edited by hand into a form the
    // tool never writes): empty in `values`, to be typed again. Set by checking (checkRestored), not by reading.
    QStringList unreproduced;
    // The pattern it was read with; none for a tool's own reader.
    std::shared_ptr<const Pattern> pattern;
};

// Where an edited value shows in two places and only one was edited, the one the history does not hold for
// the entry nearest to what was read is the edit: it is entered instead of the first reading. Ties the
// history cannot settle keep the first reading and leave a note.
void resolveTies(Restored& restored, Store& store);

// One template of one tool as a pattern: the template's own text is matched as it stands, each place
// where a typed value went in is a capture that gives that control's value back, and each place where
// the tool put a value of its own (a computed offset, a drawn class name) is matched but not entered.
struct Pattern {
    QString tool;
    QString button;
    QList<Value> choices; // the check boxes, radio buttons and combo boxes that chose this template
    QStringList retype;   // boxes whose value the snippet does not hold (what a page said stands there)
    QStringList texts;    // the template server's texts the tool read for it, by path
    struct Piece {
        enum class Kind { Literal, Value, Number, Computed, Word } kind = Kind::Literal;
        QString text; // the literal text, or the control a value goes to
        // Value: how the tool wrote it ("html", "htmljs": escaped for a script string in an attribute,
        // "url": percent-encoded, UTF-8 or GBK), undone when it is read back. Number: the control whose
        // value the tool took away from `text`'s (a height less a gap).
        QString how = {};
    };
    QList<Piece> pieces;

    // Builds the regular expression; false when the pieces give none (two captures side by side). Without
    // `check`, the expression is compiled only when first used.
    bool compile(bool check = true);
    // The values read from `snippet` (line breaks as LF), or nothing when it does not match. A match whose
    // values hold markup their place in the template never takes (a quote that would end the attribute, a
    // tag that closes the template's own element: a second snippet pasted after the first) sets `spanned`.
    std::optional<Restored> match(const QString& snippet, bool* spanned = nullptr) const;
    // Where each value stands in a snippet this pattern matches: (control, start, length), in order.
    struct Capture {
        QString control;
        qsizetype at, length;
        QString how;  // how the tool wrote it (see Piece)
        bool derived; // a number worked out from two boxes, not the box's value itself
        QString less = {}; // derived: the box whose value was taken away from `control`'s
    };
    QList<Capture> captures(const QString& snippet) const;
    // Where one snippet of this pattern that starts at `from` ends, or -1 when none starts there.
    qsizetype endOfOne(const QString& text, qsizetype from) const;
    // The template text every snippet of this pattern starts with.
    const QString& prefix() const { return m_prefix; }
    // How many characters of the template the pattern holds: the more, the surer a match.
    int literalLength() const;
    const QString& expression() const { return m_source; }

    // What the template around a value is at its place: what markup the value may hold.
    struct Place {
        enum class Kind { Text, Tag, Attribute, Raw } kind = Kind::Text;
        QChar quote;       // the attribute's quote
        QString rawEnd;    // "</script" or "</style"
        QStringList open;  // the template's elements open around it, outermost first
    };

private:
    bool fits(const QStringList& values) const;
    QRegularExpression m_expression;
    QRegularExpression m_one;   // the same without the end anchor: one snippet and what follows
    QList<Place> m_places;      // per capture group
    QStringList m_captures; // per capture group: the control, or empty for a computed value
    QStringList m_hows;     // per capture group: the piece's `how`
    QList<bool> m_isNumber; // per capture group
    QString m_prefix;       // the literal text every matching snippet starts with
    QStringList m_literals; // the template's text between the captures, in order
    QString m_source;
};

// What a tool's own reader makes of a snippet (its import): the values to enter, nothing when it is not
// that tool's.
using SnippetReader = std::function<std::optional<QList<Value>>(const QString& snippet)>;

// Every pattern known; restore() tries them in turn and takes the most specific that matches.
class Restorer {
public:
    void add(Pattern pattern);
    // A tool read back by its own reader, tried where no pattern matches.
    void addReader(const QString& tool, const QString& button, SnippetReader reader);
    const QList<Pattern>& patterns() const { return m_patterns; }
    // The tools whose snippets cannot be read back, with the reason.
    QList<std::pair<QString, QString>> notRestorable;
    // What tells a tool's snippets (a data-title text) -> the tool.
    QHash<QString, QString> marks;

    // The patterns as kept on disk under `key` (what they were learnt from), and back: nothing when the
    // bytes are no such file or were kept under another key. With `only`, just the patterns that may match
    // its snippet are kept (the others are read as numbers and dropped, never compiled): enough to restore
    // that snippet when one matches, not to say why none does.
    QByteArray save(const QJsonObject& key) const;
    static std::optional<Restorer> load(const QByteArray& bytes, const std::function<bool(const QJsonObject& key)>& keyHolds,
                                        const SnippetCandidates* only = nullptr);
    std::optional<Restored> restore(const QString& snippet, QString* error) const;
    // Set when some templates could not be had while learning: said with a snippet that matches nothing.
    void setIncomplete(const QString& why) { m_incomplete = why; }
    const QString& incomplete() const { return m_incomplete; }

private:
    QList<Pattern> m_patterns;
    struct Reader {
        QString tool, button;
        SnippetReader read;
    };
    QList<Reader> m_readers;
    QString m_incomplete;
};

// The patterns that may match a snippet, by what is cheap to tell: the text its snippets start with, then
// every piece of the template's text in its order (what Pattern::match looks for before its expression).
class SnippetCandidates {
public:
    explicit SnippetCandidates(const QString& snippet);
    bool starts(const QString& prefix) const;
    // `literals`: the template's text between the captures, in order, as the snippets hold it.
    bool holds(const QStringList& literals) const;

private:
    QString m_text, m_trimmed;
};

// The boxes of `restored` whose values do not give `snippet` back, by what the tool made with them entered
// (`regenerated`): each place where a box's value went in must read as it does in the snippet (one place
// is enough for a value that shows in several and was edited in one: the reading restore chose). Where
// the tool made another text than the pattern's, every box read from the snippet is named.
QStringList unreproduced(const Restored& restored, const QString& snippet, const QString& regenerated);

// What the seller is told of the boxes left empty because their reading did not make the snippet again.
QString unreproducedNote(const QStringList& boxes);

// What a pattern is made from: a tool's main action run on its own form with marker values.
struct ToolProbe {
    QString tool;
    QString button;                // the main action button
    FormState initial;             // the window's form as it opens
    QStringList typed;             // the controls a seller types into (labels and read-only boxes left out)
    std::function<std::optional<Outcome>(const FormState&)> generate;
    // The template server's texts the runs asked for since the last call; none when unset.
    std::function<QStringList()> asked = {};
};

// "这些内容没能从代码里读出，请重新填写：…" for the boxes left empty.
QString retypeNote(const QStringList& boxes);

// What the tool's writing `how` undoes (see Pattern::Piece).
QString undo(const QString& how, const QString& written);

// The tool's patterns, one per template its choices lead to. The tool's main action is run twice per
// choice with different marker values in every typed control: where the markers come out, the
// control's value went in; what differs otherwise was computed by the tool; the rest is the template.
// Empty with `whyNot` set when the snippet does not give the typed values back.
// `marks` gets what tells the tool's snippets from others (their data-title), also where no pattern comes of it.
QList<Pattern> probeTool(const ToolProbe& probe, QString* whyNot, QStringList* marks = nullptr);

// The data-title texts of a snippet: what our tools mark their snippets with.
QStringList snippetMarks(const QString& snippet);
// The mark of a tool whose snippet is always the same text: that text.
QString fixedMark(const QString& snippet);

} // namespace vorlik::history
