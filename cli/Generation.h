#pragma once

#include "cli/Command.h"
#include "cli/Csv.h"
#include "tools/HeadlessTool.h"

#include <deque>
#include <functional>
#include <memory>

// What `generate` and `preview` share: the words of a generate command line made into runs of a
// tool, and one report of each run for a single generation and a batch alike.
namespace vorlik::cli {

// A window's messages and the links it opens, on standard error.
ToolWindow::Sink sinkFor(const Output& o);

// The runs a command line asks for: the tool, its button, the values for every run, and a batch's rows.
struct Plan {
    const tools::ToolEntry* tool = nullptr;
    QString button;
    QList<tools::Assignment> values; // NAME=VALUE words (values read from their files), for every run
    QString csvName;                 // a batch's input as messages name it; empty for a single run
    QList<CsvRecord> records;        // a batch's header and rows
};

// Checks the button and the control names, reads NAME=@FILE values, --areas and the --csv input.
// Returns kOk, or the status once it has said why. A CSV with a header and no rows is said and gives
// kOk with no records.
int makePlan(const Invocation& inv, const tools::HeadlessTool& tool, const QString& csvPath, Plan* plan);

// What a finished run comes to. Its remarks are said (through `say`) as it is judged, in the order a
// seller reads them; the notes beside a delivered snippet are for the caller to say after it.
struct Verdict {
    enum Kind {
        Problem,   // a value that did not fit (a usage error for a single run); `text` says it
        Refused,   // the tool said no, the button gave nothing, or --strict lost a character
        Nothing,   // nothing to deliver (nothing to change): the notes said so
        Delivered, // `text` is what was copied
    } kind;
    QString text;
};
struct Judging {
    QString server;       // named beside a template that could not be fetched
    bool gbk = false;     // results are written in GBK: a character it cannot hold is said
    bool strict = false;  // and refuses the result
    bool keepEmpty = false; // an outcome that delivers nothing is Delivered (its messages), not Nothing
};
Verdict judge(const tools::HeadlessTool::Run& run, const Judging& how, const std::function<void(const QString&)>& say);

// One run of the plan (no batch), waited for.
void runOnce(tools::HeadlessTool& tool, const Plan& plan, tools::HeadlessTool::Run* run);

// The rows of a batch, run a few at a time, finished in their order. Each delivered row goes to
// standard output after a comment line naming its CSV line, or to a file of its own in a folder.
class Batch {
public:
    // Writes one delivered row's snippet to `path`; returns why it failed (empty when it did not).
    using Writer = std::function<QString(const QString& text, const QString& path)>;
    struct Files {
        QString dir;       // empty: to standard output
        QString extension; // ".html"
        QString what;      // "row", for the summary: "3 rows written to DIR, 0 refused"
        Writer write;
    };
    Batch(tools::HeadlessTool& tool, const Invocation& inv, const Judging& how, Files files);
    ~Batch();
    // Runs every row; returns kRefused when any was refused.
    int run(const Plan& plan);

private:
    struct Row;
    int running() const;
    void finishReady();
    void say(const Row& row, const QString& message) const;
    void refuse(const Row& row, const QString& message);
    void finish(Row& row);

    tools::HeadlessTool& m_tool;
    const Output& m_out;
    Judging m_how;
    Files m_files;
    std::deque<std::unique_ptr<Row>> m_rows;
    QHash<QString, int> m_written; // file name (folded) -> line that wrote it
    int m_refusedRows = 0;
};

} // namespace vorlik::cli
