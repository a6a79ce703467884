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

struct Finding {
    Severity severity = Severity::Error;
    QString rule;         // the rule's id, e.g. "unclosed-tag" (for tests and machine readers)
    int line = 1;         // 1-based line of the input; \n, \r\n and a lone \r each end a line
    int column = 1;       // 1-based, in characters (a character outside the BMP counts once)
    qsizetype offset = 0; // where the text in question starts, in QString (UTF-16) units of the input
    qsizetype length = 0; // its length in the same units; offset + length <= input size
    QString message;      // one sentence in Chinese: what and why
    QString fix;          // when not empty: the text that should stand in [offset, offset + length)

    bool operator==(const Finding&) const = default;
};

inline constexpr qsizetype kMaxCharacters = 1'000'000;
inline constexpr int kMaxDepth = 512;
inline constexpr int kMaxPerRule = 100;

// The widths of the modules a snippet can sit in: the normal ones and full-screen code.
inline constexpr int kModuleWidths[] = {950, 990, 1920};

QList<Finding> run(const QString& html, int moduleWidth = 950);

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
