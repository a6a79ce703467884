#pragma once

#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QStringList>

#include <functional>
#include <memory>
#include <span>

namespace vorlik {
class Services;
class ToolWindow;
namespace tools {
struct ToolEntry;
}
} // namespace vorlik

// `vorlik-cli` and its conventions, which every subcommand keeps:
// - Exit status: 0 done, 1 refused (a tool said no, a row failed, a file could not be written),
//   2 a usage error (unknown command, tool, control or option; a missing value). Nothing else.
// - Standard output carries only results (snippets, lists, JSON); everything else goes to standard
//   error, where every line starts with "vorlik-cli: " (Output::err adds it), so a script's log can
//   be filtered and tells the command line's words from a snippet's.
// - Standard error is always UTF-8; `--gbk` changes only the bytes of results.
// - Options may stand before or after the positional words; `--` ends the options. A command declares
//   the options it takes in its row of the command table (Cli.cpp); the common ones (--gbk, --strict,
//   --server, --help, --version) are known to every command.
namespace vorlik::cli {

enum Exit { kOk = 0, kRefused = 1, kUsage = 2 };

// Where the command line's two streams go: the process's standard output and error in the program,
// buffers in tests.
struct Streams {
    std::function<void(const QByteArray&)> out;
    std::function<void(const QByteArray&)> err;
    bool outIsTerminal = false; // a single snippet then gets a final line break for the prompt's sake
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
    // Each line of `text` on standard error, prefixed with "vorlik-cli: ".
    void err(const QString& text) const;
    // A usage error and the pointer to --help; returns kUsage.
    int usage(const QString& error) const;
    bool gbk() const { return m_gbk; }
    bool outIsTerminal() const { return m_streams.outIsTerminal; }
    const Streams& streams() const { return m_streams; }

private:
    const Streams& m_streams;
    bool m_gbk;
};

// One command line, taken apart by the command table.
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
    QString value(const QString& option) const { return values.value(option); }
};

// A subcommand: a row of the command table.
struct Command {
    QString name;
    QStringList valueOptions; // options followed by a value, e.g. "--button"
    QStringList flags;        // options without a value, e.g. "--json"
    QString synopsis;         // its usage lines, each "vorlik-cli NAME ..."
    QString help;             // what its options mean, for --help
    int (*run)(Invocation&);
};

// Every subcommand, in the order --help lists them.
std::span<const Command> commands();
// The command a command line names (its first positional word), before anything else is read.
QString commandOf(const QStringList& args);

// Helpers for subcommands.
// The tool named by a positional word, or nullptr after a usage message (with the nearest names).
const tools::ToolEntry* toolNamed(const Invocation& inv, const QString& name);
// The tool's window, built but never shown, that stays alive when closed. What it would show or open
// goes to standard error.
std::unique_ptr<ToolWindow> invisibleWindow(const tools::ToolEntry& tool, Services& services, const Output& out);
// Up to three names of `candidates` closest to a mistyped `name` (case and width folded).
QStringList nearestNames(const QString& name, const QStringList& candidates);
// `vorlik-cli generate` on an invocation of its own (the preview command makes its snippets with it).
int generate(Invocation& inv);
// A value as NAME=@FILE gives it: a file's text (UTF-8, or GBK), "-" for standard input.
bool readTextFile(const QString& path, QString* value, QString* error);

// Runs one `vorlik-cli` command line (the arguments after the program name). Needs a QApplication.
// What the tool windows would show in message boxes or open go to standard error; nothing reaches
// the desktop. The first form fetches over the network from the
// template server that --server, VORLIK_TEMPLATE_SERVER or the build names; the second uses the given
// services (tests) and only names the address.
int run(const QStringList& args, const Streams& streams = Streams::standard());
int run(const QStringList& args, Services& services, const Streams& streams = Streams::standard());

QString usageText();

} // namespace vorlik::cli
