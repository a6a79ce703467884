#pragma once

#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QStringList>

#include <functional>

class QJsonValue;

namespace vorlik {
class Services;
namespace tools {
struct ToolEntry;
}
} // namespace vorlik

// `vorlik-cli` and its conventions, which every command keeps:
// - Exit status: 0 done, 1 refused (a tool said no, a row failed, a file could not be written, an
//   input too large), 2 a usage error (unknown command, tool, control or option; a missing value).
//   Nothing else.
// - Standard output carries only results (snippets, lists, JSON); everything else goes to standard
//   error, where every line starts with "vorlik-cli: " (Output::err adds it), so a script's log can
//   be filtered and tells the command line's words from a snippet's.
// - Standard error is always UTF-8; `--gbk` changes only the bytes of results.
// - Options may stand before or after the positional words; `--` ends the options. A command declares
//   the options it takes in its Command; the common ones (--gbk, --strict, --server, --help,
//   --version) are known to every command.
//
// Each command is a file of its own, cli/XCommand.cpp, that ends in its description:
//     extern const Command xCommand;
//     const Command xCommand{u"x"_qs, {value options}, {flags}, u"vorlik-cli x ..."_qs, u"  x  ...\n"_qs, run};
// and has one line in the table of Cli.cpp, which gives --help its order.
namespace vorlik::cli {

enum Exit { kOk = 0, kRefused = 1, kUsage = 2 };

// Where the command line's two streams go: the process's standard output and error in the program,
// buffers in tests.
struct Streams {
    std::function<void(const QByteArray&)> out;
    std::function<void(const QByteArray&)> err;
    bool outIsTerminal = false; // a single snippet then gets a final line break for the prompt's sake
    // Called once the command is done: flushes and closes standard output and says why a write to it
    // failed (empty when every byte arrived). Unset for buffers.
    std::function<QString()> finish;
    static Streams standard();
};

// What the command line writes: results on standard output (GBK with --gbk), remarks on standard error
// (UTF-8, each line prefixed).
class Output {
public:
    Output(const Streams& streams, bool gbk) : m_streams(streams), m_gbk(gbk) {}
    QByteArray bytes(const QString& text) const;
    void out(const QString& text) const;
    void outLine(const QString& text) const { out(text + u'\n'); }
    // A JSON array or object, indented, on standard output.
    void outJson(const QJsonValue& value) const;
    // Each line of `text` on standard error, prefixed with "vorlik-cli: ".
    void err(const QString& text) const;
    // A usage error and the pointer to --help; returns kUsage.
    int usage(const QString& error) const;
    // A refusal's message; returns kRefused.
    int refuse(const QString& error) const;
    bool gbk() const { return m_gbk; }
    bool outIsTerminal() const { return m_streams.outIsTerminal; }

private:
    const Streams& m_streams;
    bool m_gbk;
};

// One command line, taken apart by the parser.
struct Invocation {
    QString command;
    QStringList words;              // positional words after the command, in order
    QHash<QString, QString> values; // options that take a value ("--button" -> "点击生成按钮1")
    QSet<QString> flags;            // options without a value that were given ("--json")
    QString server;                 // the template server address in use
    bool strict = false;            // --strict: a character lost to --gbk refuses the result
    Services& services;
    const Output& out;

    bool has(const QString& flag) const { return flags.contains(flag); }
    bool given(const QString& option) const { return values.contains(option); }
    QString value(const QString& option) const { return values.value(option); }
};

// A command: its name, the options it takes, its help, and its work.
struct Command {
    QString name;
    QStringList valueOptions; // options followed by a value, e.g. "--button"
    QStringList flags;        // options without a value, e.g. "--json"
    QString synopsis;         // its usage lines, each "vorlik-cli NAME ..."
    QString help;             // what its options mean, for --help
    int (*run)(Invocation&);
};

// ---- what commands share --------------------------------------------------------------------------

// The tool named by a positional word, or nullptr after a usage message (with the nearest names).
const tools::ToolEntry* toolNamed(const Invocation& inv, const QString& name);
// Up to three names of `candidates` closest to a mistyped `name` (case and width folded).
QStringList nearestNames(const QString& name, const QStringList& candidates);
// "WHAT: NAME", the nearest names and where the right ones are listed; returns kUsage.
int unknownName(const Output& o, const QString& what, const QString& name, const QStringList& candidates,
                const QString& whereListed);
// A text on one line of a terminal: backslash, CR, LF and tab written as \\, \r, \n and \t.
QString oneLine(QString text);

} // namespace vorlik::cli
