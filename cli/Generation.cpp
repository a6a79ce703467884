#include "cli/Generation.h"

#include "cli/Files.h"
#include "framework/Gbk.h"
#include "generators/hotspot/HotSpotMap.h"
#include "tools/ToolTable.h"

#include <QDir>

namespace vorlik::cli {
namespace {

// Rows of a batch whose work runs in the background (template or page fetches) at most this many at once.
constexpr int kRowsInFlight = 4;

using Kind = FormState::Field::Kind;

// Whether a name can be given a value: an unknown name (with suggestions) or a label is a usage error.
// `where` prefixes the message ("rows.csv: ").
bool settable(const FormState& form, const tools::ToolEntry& tool, const QString& name, const Output& o,
              const QString& where = {}) {
    if (!form.contains(name)) {
        QStringList names;
        for (const QString& n : form.names())
            if (form.field(n)->kind != Kind::Label)
                names.append(n);
        unknownName(o, where + u"unknown control"_qs, name, names,
                    u"`vorlik-cli fields "_qs + tool.caption.toString() + u"` prints its controls."_qs);
        return false;
    }
    if (form.field(name)->kind == Kind::Label) {
        o.err(where + name + u" is a label (read-only): it shows what the tool says and takes no value"_qs);
        return false;
    }
    return true;
}

// A one-line box never holds a line break: the one that ends a value file is not part of the value.
QString oneLineValue(const FormState::Field& control, QString value) {
    if ((control.kind == Kind::Text && !control.multiLine) || control.kind == Kind::Combo) {
        if (value.endsWith(u"\r\n"_qs))
            value.chop(2);
        else if (value.endsWith(u'\n'))
            value.chop(1);
    }
    return value;
}

// A refusal as the command line says it: the control to fix before the message, and for a template that
// could not be fetched, the address that was asked.
QStringList refusalLines(const Outcome& outcome, const QString& server) {
    QStringList lines;
    const bool onControl = !outcome.focus.isEmpty() && outcome.focus != Outcome::kWindow;
    for (const Message& m : outcome.messages) {
        lines.append(onControl ? outcome.focus + u": "_qs + m.text : m.text);
        if (m.text == Outcome::kTemplateUnavailable)
            lines.append(u"模板服务器 "_qs + server + u" 没有给出代码模板（换地址：--server URL 或 VORLIK_TEMPLATE_SERVER）"_qs);
    }
    lines += outcome.notes;
    return lines;
}

// What a delivered outcome prints: its clipboard text, or else its messages.
QString deliveredText(const Outcome& outcome) {
    if (outcome.clipboard)
        return *outcome.clipboard;
    QString text;
    for (const Message& m : outcome.messages)
        text += m.text + u'\n';
    return text;
}

// The characters of `text` that GBK cannot hold, named for a reader ("😀 (U+1F600)"); empty when none.
QString lostToGbk(const QString& text) {
    if (gbk::canEncode(text))
        return {};
    QStringList named;
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype length = (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) ? 2 : 1;
        const QString c = text.mid(i, length);
        i += length;
        if (gbk::canEncode(c))
            continue;
        const QString name = (c.front().isPrint() || length == 2 ? c + u' ' : QString()) +
                             QStringLiteral("(U+%1)").arg(c.toUcs4().value(0), 4, 16, QChar(u'0')).toUpper();
        if (!named.contains(name))
            named.append(name);
    }
    return u"GBK cannot hold "_qs + named.join(u", "_qs) + u"; written as \"?\""_qs;
}

// A `name` cell as a file name: no folders, no hidden files, nothing a file system refuses.
QString fileNamePart(const QString& text) {
    QString name;
    for (QChar c : text.trimmed().left(100))
        name += (c.unicode() < 0x20 || QStringView(u"/\\:*?\"<>|").contains(c)) ? u'_' : c;
    while (name.startsWith(u'.'))
        name[0] = u'_';
    return name;
}

} // namespace

ToolWindow::Sink sinkFor(const Output& o) {
    return {.message = [&o](const Message& m, const Outcome*) { o.err(m.text); },
            .open = [&o](const QString& address) { o.err(u"link: "_qs + address); }};
}

int makePlan(const Invocation& inv, const tools::HeadlessTool& tool, const QString& csvPath, Plan* plan) {
    const Output& o = inv.out;
    const tools::ToolEntry& entry = tool.tool();
    plan->tool = &entry;
    plan->button = inv.value(u"--button"_qs);
    // Names are checked once, before any value file is read or any row runs.
    const ToolWindow& probe = tool.probe();
    const FormState form = probe.formState();
    if (!tools::actionButton(probe, plan->button)) {
        if (plan->button.isEmpty())
            return o.usage(u"this tool has no action button"_qs);
        return unknownName(o, u"unknown button"_qs, plan->button, tools::buttonNames(probe),
                           u"buttons: "_qs + tools::buttonNames(probe).join(u", "_qs));
    }
    bool stdinTaken = csvPath == kStandardInput;
    QStringList assignments = inv.words.mid(1);
    // The hot-spot editor's areas are one CSV text; the file is read like NAME=@FILE.
    if (inv.given(u"--areas"_qs))
        assignments.append(hotspot::HotSpotMap::kAreas + u"=@"_qs + inv.value(u"--areas"_qs));
    // And the way its areas are written, after any imported code that chose one.
    if (inv.given(u"--mode"_qs)) {
        const QString mode = inv.value(u"--mode"_qs);
        const QString item = mode == u"map"       ? hotspot::HotSpotMap::kImageMap
                             : mode == u"percent" ? hotspot::HotSpotMap::kPercent
                                                  : QString();
        if (item.isEmpty())
            return o.usage(u"--mode takes map or percent, got "_qs + mode);
        assignments.append(hotspot::HotSpotMap::kMode + u'=' + item);
    }
    for (const QString& a : std::as_const(assignments)) {
        const qsizetype eq = a.indexOf(u'=');
        if (eq <= 0)
            return o.usage(u"expected NAME=VALUE, got "_qs + a);
        const QString name = a.left(eq);
        if (!settable(form, entry, name, o))
            return kUsage;
        QString value = a.mid(eq + 1);
        if (value.startsWith(u'@')) {
            const QString path = value.mid(1);
            if (path == kStandardInput && std::exchange(stdinTaken, true))
                return o.usage(u"standard input can be read only once (@- or --csv -)"_qs);
            if (const int status = readText(path, o, &value); status != kOk)
                return status;
            value = oneLineValue(*form.field(name), value);
        }
        plan->values.append({name, value});
    }
    if (csvPath.isEmpty())
        return kOk;

    const QString csvName = plan->csvName = inputName(csvPath);
    QString text, error;
    if (const int status = readText(csvPath, o, &text); status != kOk)
        return status;
    if (!parseCsv(text, &plan->records, &error))
        return o.usage(csvName + u": "_qs + error);
    if (plan->records.isEmpty())
        return o.usage(csvName + u": no header row"_qs);
    QStringList seen;
    for (const QString& name : plan->records.first().fields) {
        if (seen.contains(name))
            return o.usage(csvName + u": the column "_qs + name + u" appears twice"_qs);
        seen.append(name);
        if (name != u"name" && !settable(form, entry, name, o, csvName + u": "_qs))
            return kUsage;
    }
    if (plan->records.size() == 1) {
        o.err(csvName + u": no rows"_qs);
        plan->records.clear();
    }
    return kOk;
}

Verdict judge(const tools::HeadlessTool::Run& run, const Judging& how, const std::function<void(const QString&)>& say) {
    for (const QString& m : run.messages)
        say(m);
    if (!run.problem.isEmpty())
        return {Verdict::Problem, run.problem};
    if (!run.outcome) {
        say(u"the button gave no result"_qs);
        return {Verdict::Refused, {}};
    }
    if (run.outcome->refused()) {
        for (const QString& line : refusalLines(*run.outcome, how.server))
            say(line);
        return {Verdict::Refused, {}};
    }
    if (run.outcome->deliversNothing() && !how.keepEmpty) {
        // Nothing to change: nothing written, the remarks say why.
        for (const QString& note : run.outcome->notes)
            say(note);
        return {Verdict::Nothing, {}};
    }
    const QString text = deliveredText(*run.outcome);
    if (how.gbk) {
        if (const QString lost = lostToGbk(text); !lost.isEmpty()) {
            say(lost);
            if (how.strict)
                return {Verdict::Refused, {}};
        }
    }
    return {Verdict::Delivered, text};
}

void runOnce(tools::HeadlessTool& tool, const Plan& plan, tools::HeadlessTool::Run* run) {
    tool.start(*run, plan.values, plan.button);
    while (run->running())
        tool.waitForSome();
}

// ---- batch ----------------------------------------------------------------------------------------

struct Batch::Row {
    int row = 0;  // counted from 1
    int line = 0; // the CSV line where the row starts
    QString name; // from the batch's `name` column
    tools::HeadlessTool::Run run;
};

Batch::Batch(tools::HeadlessTool& tool, const Invocation& inv, const Judging& how, Files files)
    : m_tool(tool), m_out(inv.out), m_how(how), m_files(std::move(files)) {}

Batch::~Batch() = default;

int Batch::run(const Plan& plan) {
    const QList<CsvRecord>& records = plan.records;
    const QStringList header = records.value(0).fields;
    const qsizetype nameColumn = header.indexOf(u"name"_qs);
    for (qsizetype r = 1; r < records.size() || !m_rows.empty();) {
        // Start rows until kRowsInFlight are busy (one on a shared window); rows without background
        // work finish at once.
        while (r < records.size() && running() < (m_tool.reusing() ? 1 : kRowsInFlight)) {
            const CsvRecord& record = records[r];
            auto row = std::make_unique<Row>();
            row->row = int(r);
            row->line = record.line;
            if (nameColumn >= 0)
                row->name = record.fields.value(nameColumn);
            if (record.fields.size() != header.size()) {
                row->run.problem =
                    QStringLiteral("the row has %1 fields, the header %2").arg(record.fields.size()).arg(header.size());
            } else {
                QList<tools::Assignment> values;
                values.reserve(plan.values.size() + header.size());
                values += plan.values;
                for (qsizetype c = 0; c < header.size(); ++c)
                    if (c != nameColumn)
                        values.append({header[c], record.fields[c]});
                m_tool.start(row->run, values, plan.button);
            }
            m_rows.push_back(std::move(row));
            ++r;
            finishReady();
        }
        finishReady();
        if (running() > 0)
            m_tool.waitForSome();
        finishReady();
    }
    if (!m_files.dir.isEmpty()) {
        const qsizetype written = m_written.size();
        m_out.err(QStringLiteral("%1 written to %2, %3 refused")
                      .arg(written == 1 ? u"1 "_qs + m_files.what : QStringLiteral("%1 %2s").arg(written).arg(m_files.what))
                      .arg(QDir::toNativeSeparators(m_files.dir))
                      .arg(m_refusedRows));
    }
    return m_refusedRows > 0 ? kRefused : kOk;
}

int Batch::running() const {
    int n = 0;
    for (const auto& r : m_rows)
        n += r->run.running();
    return n;
}

// Writes out the finished rows at the front, so the output keeps the rows' order.
void Batch::finishReady() {
    while (!m_rows.empty() && !m_rows.front()->run.running()) {
        finish(*m_rows.front());
        m_rows.pop_front();
    }
}

void Batch::say(const Row& row, const QString& message) const {
    m_out.err(QStringLiteral("line %1: ").arg(row.line) + message);
}

void Batch::refuse(const Row& row, const QString& message) {
    say(row, message);
    ++m_refusedRows;
}

void Batch::finish(Row& row) {
    const Verdict verdict = judge(row.run, m_how, [&](const QString& m) { say(row, m); });
    m_tool.finished(row.run);
    row.run.own.reset();
    switch (verdict.kind) {
    case Verdict::Problem:
        return refuse(row, verdict.text);
    case Verdict::Refused:
        ++m_refusedRows;
        return;
    case Verdict::Nothing:
        return;
    case Verdict::Delivered:
        break;
    }
    const QString& text = verdict.text;
    if (m_files.dir.isEmpty()) {
        QString label = QString::number(row.line);
        if (!row.name.isEmpty())
            label += u": " + row.name;
        m_out.outLine(u"<!-- line "_qs + label.replace(u"--"_qs, u"- -"_qs) + u" -->"_qs);
        m_out.out(text.endsWith(u'\n') ? text : text + u'\n');
    } else {
        QString base = fileNamePart(row.name);
        if (base.isEmpty())
            base = QString::number(row.row);
        const QString fileName = base + m_files.extension;
        if (const int taken = m_written.value(fileName.toLower()); taken > 0)
            return refuse(row, QStringLiteral("the name %1 is already used by line %2").arg(fileName).arg(taken));
        if (const QString error = m_files.write(text, QDir(m_files.dir).filePath(fileName)); !error.isEmpty())
            return refuse(row, error);
        m_written.insert(fileName.toLower(), row.line);
    }
    for (const QString& note : row.run.outcome->notes)
        say(row, note);
}

} // namespace vorlik::cli
