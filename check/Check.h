#pragma once

#include <QByteArrayView>
#include <QList>
#include <QString>

// The snippet check: what the shop's custom-module editor will drop, rewrite or break in a piece of
// code, found on the tree a real HTML5 parser (gumbo) builds, before the seller pastes it.
//
// Use:
//     const QList<check::Finding> findings = check::run(code, 950);
//     for (const check::Finding& f : findings)
//         ... f.line, f.column, check::severityText(f.severity), f.message ...
//     // to show where: select code.mid(f.offset, f.length); f.fix, when not empty, replaces that range
//     const check::Mended mended = check::mend(code, 950); // every fix applied, mended.changes says which
//
// `run` has no side effects, needs no application object and may run on any thread. It answers any
// input within bounded time and memory: code over kMaxCharacters, code that is no text (zero
// characters, mostly undecodable bytes) and code nested deeper than kMaxDepth come back as one
// finding that says so, without the other rules. Each rule reports at most kMaxPerRule findings and
// then one that says how many more there are.
namespace vorlik::check {

enum class Severity {
    Error, // 错误: the shop page will break or lose it
    Hint,  // 提示: worth a look
};

// One change of the input that mends a finding: [offset, offset + length) becomes `text`, in QString
// (UTF-16) units of the input. A fix is one or more of them, each as small as it can be (an
// insertion of "https:", the removal of a "_.webp" tail), so that fixes of the same text compose.
struct Edit {
    qsizetype offset = 0;
    qsizetype length = 0;
    QString text;

    bool operator==(const Edit&) const = default;
};

struct Finding {
    Severity severity = Severity::Error;
    QString rule;         // the rule's id, e.g. "tags" or "no-scheme" (for tests and machine readers)
    int line = 1;         // 1-based line of the input; \n, \r\n and a lone \r each end a line
    int column = 1;       // 1-based, in characters (a character outside the BMP counts once)
    qsizetype offset = 0; // where the text in question starts, in QString (UTF-16) units of the input
    qsizetype length = 0; // its length in the same units; offset + length <= input size
    QString message;      // one sentence in Chinese: what and why
    QString fix;          // when not empty: the text that should stand in [offset, offset + length)
    QList<Edit> edits;    // the changes that mend it (none: nothing to apply by itself)

    bool operator==(const Finding&) const = default;
};

inline constexpr qsizetype kMaxCharacters = 1'000'000;
inline constexpr int kMaxDepth = 512;
inline constexpr int kMaxPerRule = 100;

// The widths of the modules a snippet can sit in: the normal ones and full-screen code.
inline constexpr int kModuleWidths[] = {950, 990, 1920};

QList<Finding> run(const QString& html, int moduleWidth = 950);

// True when `html` holds one of the shop page's full-screen containers (the block our full-screen
// tools write into): the code is meant for the whole page width, whatever module it sits in.
bool isFullScreen(const QString& html);
inline constexpr int kFullScreenWidth = 1920;

// The code with every fix applied. The fixes of one check go in together where their changes do not
// overlap; the code is then checked again and what can still be fixed is fixed, until nothing is
// left to fix (a few rounds at most). Mending mended code changes nothing.
struct Change {
    Finding finding; // placed in the code of the round that mended it
    QString done;    // what was changed, in words: 加上“https:”，去掉“_.webp”…
};
struct Mended {
    QString text;
    QList<Change> changes; // in the order they were made
    QList<Finding> left;   // what the check still finds in `text`
};
Mended mend(const QString& html, int moduleWidth = 950);

// What `run` says of code over kMaxCharacters, for callers that stop reading there.
QList<Finding> tooLarge();

// "错误" or "提示".
QString severityText(Severity severity);

// True when any finding is an 错误.
bool hasErrors(const QList<Finding>& findings);

// A file's bytes as text: UTF-8 (a byte-order mark is dropped) when they are valid UTF-8, otherwise
// GBK, which the shop editor itself stores. `gbk` tells which was assumed.
struct Snippet {
    QString text;
    bool gbk = false;
};
Snippet read(QByteArrayView bytes);

// One rule: a small function over the parsed snippet. Adding a rule is one entry in `rules()`.
struct Context;
struct Rule {
    const char* id;
    void (*apply)(Context& context);
};
const QList<Rule>& rules();

} // namespace vorlik::check
