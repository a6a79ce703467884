#include "cli/Cli.h"
#include "cli/CheckCommand.h"

#include "app/ToolLauncher.h"
#include "cli/Csv.h"
#include "framework/Gbk.h"
#include "framework/ui/ToolWindow.h"
#include "generators/hotspot/HotSpotMap.h"
#include "platform/Desktop.h"
#include "vorlik/BuildConfig.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSaveFile>
#include <QStringDecoder>
#include <QTextEdit>

#include <cstdio>
#include <deque>
#include <memory>
#include <optional>

namespace vorlik::cli {
namespace {

// Rows of a batch whose work runs in the background (template or page fetches) at most this many at once.
constexpr int kRowsInFlight = 4;

using Assignment = std::pair<QString, QString>;

class Output {
public:
    Output(const Streams& streams, bool gbk) : m_streams(streams), m_gbk(gbk) {}
    QByteArray bytes(const QString& text) const { return m_gbk ? gbk::encode(text) : text.toUtf8(); }
    void out(const QString& text) const { m_streams.out(bytes(text)); }
    void err(const QString& text) const { m_streams.err(bytes(text)); }
    void outLine(const QString& text) const { out(text + u'\n'); }
    void errLine(const QString& text) const { err(text + u'\n'); }
    bool gbk() const { return m_gbk; }

private:
    const Streams& m_streams;
    bool m_gbk;
};

int usage(const Output& o, const QString& error) {
    o.errLine(u"vorlik-cli: "_qs + error);
    o.errLine(u"Try `vorlik-cli --help`."_qs);
    return kUsage;
}

QString escaped(QString text) {
    return text.replace(u'\\', u"\\\\"_qs)
        .replace(u'\r', u"\\r"_qs)
        .replace(u'\n', u"\\n"_qs)
        .replace(u'\t', u"\\t"_qs);
}

// A value or CSV file in UTF-8, or in GBK when it is not valid UTF-8.
bool readTextFile(const QString& path, QString* value, QString* error) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = u"cannot read "_qs + path + u": "_qs + file.errorString();
        return false;
    }
    const QByteArray bytes = file.readAll();
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8.decode(bytes);
    *value = utf8.hasError() ? gbk::decode(bytes) : text;
    return true;
}

// What message boxes would have shown go to the list of whatever currently claims them: the row whose
// controls are being set or whose button is being pressed, or the loose list while background work
// finishes.
QStringList* g_sink = nullptr;

// One generation: a fresh invisible window, its controls set in order, one action button pressed.
struct Job {
    int row = 0;  // counted from 1 in a batch; 0 for a single generation
    int line = 0; // the CSV line where the row starts
    QString name; // from the batch's `name` column
    std::unique_ptr<ToolWindow> window;
    QStringList messages; // raised by reactions, not by the pressed button's outcome
    std::optional<Outcome> outcome;
    QString problem; // a value that did not fit its control, or a malformed row
    bool pressed = false;

    bool running() const { return window && pressed && window->pendingWork() > 0; }
};

QAbstractButton* actionButton(ToolWindow& window, const QString& name) {
    const QList<QAbstractButton*> buttons = window.actionButtons();
    if (name.isEmpty())
        return buttons.value(0);
    for (QAbstractButton* b : buttons)
        if (b->objectName() == name)
            return b;
    return nullptr;
}

QString buttonList(ToolWindow& window) {
    QStringList names;
    for (QAbstractButton* b : window.actionButtons())
        names.append(b->objectName());
    return names.isEmpty() ? u"(none)"_qs : names.join(u", "_qs);
}

class Session {
public:
    Session(const app::ToolEntry& tool, Services& services, const Output& output)
        : m_tool(tool), m_services(services), m_out(output), m_previousSink(g_sink) {}
    ~Session() {
        flushLoose();
        g_sink = m_previousSink;
    }

    std::unique_ptr<ToolWindow> makeWindow() const {
        std::unique_ptr<ToolWindow> window(m_tool.factory(m_services));
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        return window;
    }

    // Sets the values and presses the button; returns with the job's background work still running.
    void start(Job& job, const QList<Assignment>& values, const QString& button) {
        job.window = makeWindow();
        Job* self = &job;
        QObject::connect(job.window.get(), &ToolWindow::outcomeApplied, job.window.get(), [self](const Outcome& o) {
            if (!self->pressed)
                return; // applied by a reaction: its messages stay with the reactions'
            self->outcome = o;
            // The outcome's own messages were shown just before it was reported; they are not reactions'.
            for (qsizetype k = 0; k < o.messages.size() && g_sink && !g_sink->isEmpty(); ++k)
                g_sink->removeLast();
        });
        QObject::connect(job.window.get(), &ToolWindow::backgroundWorkDone, &m_waiter, &QEventLoop::quit);

        g_sink = &job.messages;
        for (const auto& [name, value] : values) {
            QString error;
            if (!job.window->enter(name, value, &error)) {
                job.problem = error;
                g_sink = &m_loose;
                return;
            }
        }
        QAbstractButton* b = actionButton(*job.window, button);
        job.pressed = true;
        if (b)
            b->click();
        g_sink = &m_loose;
    }

    // Lets background work run until something finishes; messages nobody claimed go to standard error.
    void waitForSome() {
        m_waiter.exec();
        flushLoose();
    }

    void flushLoose() {
        for (const QString& m : std::as_const(m_loose))
            m_out.errLine(m);
        m_loose.clear();
    }

private:
    const app::ToolEntry& m_tool;
    Services& m_services;
    const Output& m_out;
    QStringList* m_previousSink;
    QEventLoop m_waiter;
    QStringList m_loose;
};

// Reads `NAME=VALUE` arguments; `NAME=@FILE` takes the value from a file.
bool readAssignments(const QStringList& args, QList<Assignment>* values, QString* error) {
    for (const QString& a : args) {
        const qsizetype eq = a.indexOf(u'=');
        if (eq <= 0) {
            *error = u"expected NAME=VALUE, got "_qs + a;
            return false;
        }
        QString value = a.mid(eq + 1);
        if (value.startsWith(u'@') && !readTextFile(value.mid(1), &value, error))
            return false;
        values->append({a.left(eq), value});
    }
    return true;
}

// ---- list, fields --------------------------------------------------------------------------------

int list(const Output& o) {
    for (const app::ToolEntry& e : app::toolTable())
        if (e.factory)
            o.outLine(e.caption.toString() + u'\t' + e.title.toString());
    return kOk;
}

QString kindOf(const QWidget* w) {
    if (qobject_cast<const QLineEdit*>(w))
        return u"edit"_qs;
    if (qobject_cast<const QPlainTextEdit*>(w) || qobject_cast<const QTextEdit*>(w))
        return u"multiline"_qs;
    if (qobject_cast<const QRadioButton*>(w))
        return u"radio"_qs;
    if (qobject_cast<const QCheckBox*>(w))
        return u"check"_qs;
    if (qobject_cast<const QComboBox*>(w))
        return u"combo"_qs;
    if (qobject_cast<const QLabel*>(w))
        return u"label"_qs;
    return u"other"_qs;
}

int fields(ToolWindow& window, const app::ToolEntry& tool, bool json, const Output& o) {
    using Kind = FormState::Field::Kind;
    const FormState state = window.formState();
    if (!json) {
        for (const QString& name : state.names()) {
            const FormState::Field& f = *state.field(name);
            QString value;
            switch (f.kind) {
            case Kind::Check:
                value = QString::number(f.checked) + u"\t(check box)"_qs;
                break;
            case Kind::Radio:
                value = QString::number(f.checked) + u"\t(radio button)"_qs;
                break;
            case Kind::Combo:
                value = escaped(f.text) + u"\t(combo box: "_qs + f.items.join(u" | "_qs) + u')';
                break;
            case Kind::Text:
                value = escaped(f.text);
                break;
            }
            o.outLine(name + u'=' + value);
        }
        for (QAbstractButton* b : window.actionButtons())
            o.outLine(b->objectName() + u"\t(button: "_qs + b->text() + u')');
        return kOk;
    }
    QJsonArray controls;
    for (const QString& name : state.names()) {
        const FormState::Field& f = *state.field(name);
        QJsonObject c{{u"name"_qs, name}, {u"kind"_qs, kindOf(window.findChild<QWidget*>(name))}, {u"text"_qs, f.text}};
        if (f.kind == Kind::Check || f.kind == Kind::Radio)
            c.insert(u"checked"_qs, f.checked);
        if (f.kind == Kind::Combo)
            c.insert(u"items"_qs, QJsonArray::fromStringList(f.items));
        controls.append(c);
    }
    QJsonArray buttons;
    for (QAbstractButton* b : window.actionButtons())
        buttons.append(QJsonObject{{u"name"_qs, b->objectName()}, {u"text"_qs, b->text()}});
    const QJsonObject doc{{u"tool"_qs, tool.caption.toString()},
                          {u"title"_qs, tool.title.toString()},
                          {u"controls"_qs, controls},
                          {u"buttons"_qs, buttons}};
    o.out(QString::fromUtf8(QJsonDocument(doc).toJson(QJsonDocument::Indented)));
    return kOk;
}

// ---- generate -------------------------------------------------------------------------------------

int generateOne(Session& session, const QList<Assignment>& values, const QString& button, const Output& o) {
    Job job;
    session.start(job, values, button);
    while (job.running())
        session.waitForSome();
    for (const QString& m : std::as_const(job.messages))
        o.errLine(m);
    if (!job.problem.isEmpty())
        return usage(o, job.problem);
    if (!job.outcome) {
        o.errLine(u"vorlik-cli: the button gave no result"_qs);
        return kRefused;
    }
    if (job.outcome->refused()) {
        for (const Message& m : job.outcome->messages)
            o.errLine(m.text);
        for (const QString& note : job.outcome->notes)
            o.errLine(note);
        return kRefused;
    }
    if (job.outcome->clipboard)
        o.out(*job.outcome->clipboard);
    else
        for (const Message& m : job.outcome->messages)
            o.outLine(m.text);
    // Remarks beside the result: what a window shows in its labels or messages.
    for (const QString& note : job.outcome->notes)
        o.errLine(note);
    return kOk;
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

class Batch {
public:
    Batch(Session& session, const Output& out, const QString& button, const QString& outDir)
        : m_session(session), m_out(out), m_button(button), m_dir(outDir) {}

    int run(const QList<CsvRecord>& records, const QList<Assignment>& common) {
        const QStringList header = records.first().fields;
        const qsizetype nameColumn = header.indexOf(u"name"_qs);
        for (qsizetype r = 1; r < records.size() || !m_jobs.empty();) {
            // Start rows until kRowsInFlight are busy; rows without background work finish at once.
            while (r < records.size() && running() < kRowsInFlight) {
                const CsvRecord& record = records[r];
                auto job = std::make_unique<Job>();
                job->row = int(r);
                job->line = record.line;
                if (nameColumn >= 0)
                    job->name = record.fields.value(nameColumn);
                if (record.fields.size() != header.size()) {
                    job->problem = QStringLiteral("the row has %1 fields, the header %2")
                                       .arg(record.fields.size())
                                       .arg(header.size());
                } else {
                    QList<Assignment> values = common;
                    for (qsizetype c = 0; c < header.size(); ++c)
                        if (c != nameColumn)
                            values.append({header[c], record.fields[c]});
                    m_session.start(*job, values, m_button);
                }
                m_jobs.push_back(std::move(job));
                ++r;
                finishReady();
            }
            finishReady();
            if (running() > 0)
                m_session.waitForSome();
            finishReady();
        }
        return m_anyRefused ? kRefused : kOk;
    }

private:
    int running() const {
        int n = 0;
        for (const auto& j : m_jobs)
            n += j->running();
        return n;
    }

    // Writes out the finished rows at the front, so the output keeps the rows' order.
    void finishReady() {
        while (!m_jobs.empty() && !m_jobs.front()->running()) {
            finish(*m_jobs.front());
            m_jobs.pop_front();
        }
    }

    void refuse(const Job& job, const QString& message) {
        m_out.errLine(QStringLiteral("line %1: ").arg(job.line) + message);
        m_anyRefused = true;
    }

    void finish(const Job& job) {
        for (const QString& m : job.messages)
            m_out.errLine(QStringLiteral("line %1: ").arg(job.line) + m);
        if (!job.problem.isEmpty())
            return refuse(job, job.problem);
        if (!job.outcome)
            return refuse(job, u"the button gave no result"_qs);
        if (job.outcome->refused()) {
            for (const Message& m : job.outcome->messages)
                refuse(job, m.text);
            return;
        }
        QString text;
        if (job.outcome->clipboard) {
            text = *job.outcome->clipboard;
        } else {
            for (const Message& m : job.outcome->messages)
                text += m.text + u'\n';
        }
        if (m_dir.isEmpty()) {
            QString label = job.name.isEmpty() ? QString::number(job.row) : QString::number(job.row) + u": " + job.name;
            m_out.outLine(u"<!-- row "_qs + label.replace(u"--"_qs, u"- -"_qs) + u" -->"_qs);
            m_out.out(text.endsWith(u'\n') ? text : text + u'\n');
            return;
        }
        QString base = fileNamePart(job.name);
        if (base.isEmpty())
            base = QString::number(job.row);
        const QString fileName = base + u".html"_qs;
        if (const int taken = m_written.value(fileName.toLower()); taken > 0)
            return refuse(job, QStringLiteral("the name %1 is already used by line %2").arg(fileName).arg(taken));
        QSaveFile file(QDir(m_dir).filePath(fileName));
        const QByteArray bytes = m_out.bytes(text);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
            return refuse(job, u"cannot write "_qs + file.fileName() + u": "_qs + file.errorString());
        m_written.insert(fileName.toLower(), job.line);
    }

    Session& m_session;
    const Output& m_out;
    QString m_button;
    QString m_dir;
    std::deque<std::unique_ptr<Job>> m_jobs;
    QHash<QString, int> m_written; // file name (folded) -> line that wrote it
    bool m_anyRefused = false;
};

int generate(const app::ToolEntry& tool, Services& services, QStringList args, const Output& o) {
    QString button, csvPath, outDir, areasPath;
    QStringList assignments;
    while (!args.isEmpty()) {
        const QString a = args.takeFirst();
        QString* option = a == u"--button" ? &button
                          : a == u"--csv"  ? &csvPath
                          : a == u"--out"  ? &outDir
                          : a == u"--areas" ? &areasPath
                                            : nullptr;
        if (option) {
            if (args.isEmpty() || args.first().isEmpty())
                return usage(o, a + u" needs a value"_qs);
            *option = args.takeFirst();
            // The hot-spot editor's areas are one CSV text; the file is read like NAME=@FILE.
            if (option == &areasPath)
                assignments.append(hotspot::HotSpotMap::kAreas + u"=@"_qs + areasPath);
        } else if (a.startsWith(u"--")) {
            return usage(o, u"unknown option: "_qs + a);
        } else {
            assignments.append(a);
        }
    }
    if (!outDir.isEmpty() && csvPath.isEmpty())
        return usage(o, u"--out goes with --csv"_qs);
    QList<Assignment> values;
    QString error;
    if (!readAssignments(assignments, &values, &error))
        return usage(o, error);

    Session session(tool, services, o);
    {
        // Names are checked once, before any row runs.
        const std::unique_ptr<ToolWindow> probe = session.makeWindow();
        if (!actionButton(*probe, button))
            return usage(o,
                         (button.isEmpty() ? u"this tool has no action button"_qs : u"unknown button: "_qs + button) +
                             u"; buttons: "_qs + buttonList(*probe));
        if (!csvPath.isEmpty()) {
            QString text;
            if (!readTextFile(csvPath, &text, &error))
                return usage(o, error);
            QList<CsvRecord> records;
            if (!parseCsv(text, &records, &error))
                return usage(o, csvPath + u": "_qs + error);
            if (records.isEmpty())
                return usage(o, csvPath + u": no header row"_qs);
            const FormState state = probe->formState();
            QStringList seen;
            for (const QString& name : records.first().fields) {
                if (seen.contains(name))
                    return usage(o, csvPath + u": the column "_qs + name + u" appears twice"_qs);
                seen.append(name);
                if (name != u"name" && !state.contains(name))
                    return usage(o, csvPath + u": unknown control: "_qs + name);
            }
            if (!outDir.isEmpty() && !QDir().mkpath(outDir))
                return usage(o, u"cannot make the folder "_qs + outDir);
            Batch batch(session, o, button, outDir);
            return batch.run(records, values);
        }
    }
    return generateOne(session, values, button, o);
}

} // namespace

Streams Streams::standard() {
    auto writer = [](std::FILE* stream) {
        return [stream](const QByteArray& bytes) {
            std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
            std::fflush(stream);
        };
    };
    return {writer(stdout), writer(stderr)};
}

QString usageText() {
    return u"usage: vorlik-cli list\n"
           "       vorlik-cli fields TOOL [--json]\n"
           "       vorlik-cli generate TOOL [--button NAME] [--gbk] NAME=VALUE ...\n"
           "       vorlik-cli generate TOOL --csv FILE [--out DIR] [--button NAME] [--gbk] [NAME=VALUE ...]\n"
           "       vorlik-cli generate 图片热区 图片地址=URL --areas FILE [图片宽度=W 图片高度=H] [NAME=VALUE ...]\n"_qs +
           checkUsage() +
           u"       vorlik-cli --help | --version\n"
           "\n"
           "TOOL is a tile caption as `vorlik-cli list` prints it. The tool's window is built without being\n"
           "shown; its controls are set in the order given, as a seller's typing, ticking and choosing would\n"
           "set them, then its action button is pressed and what it copies is printed.\n"
           "\n"
           "  NAME=VALUE     a control's value; NAME=@FILE reads it from a file (UTF-8, or GBK). Check boxes and\n"
           "                 radio buttons take 1 or 0, combo boxes an item text. Other controls keep their\n"
           "                 initial state.\n"
           "  --button NAME  the action button to press (`fields` lists them); the first one by default\n"
           "  --gbk          write GBK instead of UTF-8\n"
           "  --csv FILE     one generation per row: the header row names controls (a `name` column names the\n"
           "                 row); UTF-8 or GBK. Each row starts from the initial form; NAME=VALUE arguments\n"
           "                 apply to every row. Snippets go to standard output, each after a comment line\n"
           "                 naming its row; refused rows go to standard error with their line number.\n"
           "  --out DIR      with --csv: write each row's snippet to DIR/ROW.html (or DIR/NAME.html)\n"
           "  --areas FILE   图片热区: the hot-spot areas, CSV lines x,y,width,height,link[,target][,title]\n"
           "  --json         with fields: the controls and buttons as JSON; with check: the findings as JSON\n"
           "  check          the snippet check of FILE (or standard input): one `line:column: 严重度: message`\n"
           "                 per finding; --width is the module the code goes into (950 by default)\n"
           "\n"
           "Exit status: 0 done, 1 refused (a message on standard error) or, for check, any 错误, 2 a usage\n"
           "error.\n"_qs;
}

int run(const QStringList& arguments, Services& services, const Streams& streams) {
    QStringList args = arguments;
    const Output o(streams, args.removeAll(u"--gbk"_qs) > 0);

    // Message boxes raised while a tool works are written out instead of shown.
    platform::setMessageHook([](const Message& m, platform::Buttons) {
        if (g_sink)
            g_sink->append(m.text);
        return platform::Answer::Ok;
    });
    platform::setOpenHook([&o](const QString& address) { o.errLine(u"link: "_qs + address); });
    QStringList loose;
    g_sink = &loose;
    struct Restore {
        ~Restore() {
            platform::setMessageHook({});
            platform::setOpenHook({});
            g_sink = nullptr;
        }
    } restore;

    const int status = [&]() -> int {
        if (args.isEmpty()) {
            o.err(usageText());
            return kUsage;
        }
        const QString command = args.takeFirst();
        if (command == u"--help" || command == u"-h" || command == u"help") {
            o.out(usageText());
            return kOk;
        }
        if (command == u"--version") {
            o.outLine(u"vorlik-cli "_qs + QString::fromUtf8(config::kVersion));
            return kOk;
        }
        if (command == u"check")
            return check(args, streams, o.gbk());
        if (command == u"list")
            return args.isEmpty() ? list(o) : usage(o, u"list takes no arguments"_qs);
        if (command != u"fields" && command != u"generate")
            return usage(o, u"unknown command: "_qs + command);
        if (args.isEmpty())
            return usage(o, u"name a tool"_qs);
        const QString toolName = args.takeFirst();
        const app::ToolEntry* tool = app::findTool(toolName);
        if (!tool)
            return usage(o, u"unknown tool: "_qs + toolName);
        if (!tool->factory)
            return usage(o, u"the tile "_qs + toolName + u" opens no tool"_qs);
        if (command == u"fields") {
            const bool json = args.removeAll(u"--json"_qs) > 0;
            if (!args.isEmpty())
                return usage(o, u"fields takes one tool and --json"_qs);
            std::unique_ptr<ToolWindow> window(tool->factory(services));
            window->setAttribute(Qt::WA_DeleteOnClose, false);
            return fields(*window, *tool, json, o);
        }
        return generate(*tool, services, args, o);
    }();
    for (const QString& m : std::as_const(loose))
        o.errLine(m);
    return status;
}

} // namespace vorlik::cli
