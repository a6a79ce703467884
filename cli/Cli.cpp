#include "cli/Cli.h"
#include "cli/CheckCommand.h"

#include "cli/Csv.h"
#include "cli/HistoryCommand.h"
#include "cli/PreviewCommand.h"
#include "framework/Gbk.h"
#include "framework/Outcome.h"
#include "framework/ui/ToolWindow.h"
#include "generators/hotspot/HotSpotMap.h"
#include "net/NetServices.h"
#include "tools/ToolTable.h"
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
#include <QUrl>

#include <algorithm>
#include <cstdio>
#include <deque>
#include <memory>
#include <optional>
#include <utility>

#include <unistd.h>

namespace vorlik::cli {

// ---- output ---------------------------------------------------------------------------------------

QByteArray Output::bytes(const QString& text) const {
    return m_gbk ? gbk::encode(text) : text.toUtf8();
}

void Output::out(const QString& text) const {
    m_streams.out(bytes(text));
}

void Output::err(const QString& text) const {
    QStringList parts = text.split(u'\n');
    if (parts.size() > 1 && parts.last().isEmpty())
        parts.removeLast(); // the text's own final line break
    QString lines;
    for (const QString& line : std::as_const(parts))
        lines += u"vorlik-cli: "_qs + line + u'\n';
    m_streams.err(lines.toUtf8());
}

int Output::usage(const QString& error) const {
    err(error);
    err(u"Try `vorlik-cli --help`."_qs);
    return kUsage;
}

namespace {

// Rows of a batch whose work runs in the background (template or page fetches) at most this many at once.
constexpr int kRowsInFlight = 4;

const QString kStandardInput = u"-"_qs;

using Assignment = std::pair<QString, QString>;

QString escaped(QString text) {
    return text.replace(u'\\', u"\\\\"_qs)
        .replace(u'\r', u"\\r"_qs)
        .replace(u'\n', u"\\n"_qs)
        .replace(u'\t', u"\\t"_qs);
}

// How a name is compared for suggestions: case and full-width forms folded.
QString folded(const QString& name) {
    return name.normalized(QString::NormalizationForm_KC).toCaseFolded();
}

int editDistance(const QString& a, const QString& b) {
    QList<int> row(b.size() + 1);
    for (qsizetype j = 0; j <= b.size(); ++j)
        row[j] = int(j);
    for (qsizetype i = 1; i <= a.size(); ++i) {
        int diagonal = row[0];
        row[0] = int(i);
        for (qsizetype j = 1; j <= b.size(); ++j) {
            const int above = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[b.size()];
}

} // namespace

QStringList nearestNames(const QString& name, const QStringList& candidates) {
    const QString wanted = folded(name);
    if (wanted.isEmpty())
        return {};
    QList<std::pair<int, QString>> close;
    for (const QString& c : candidates) {
        const QString f = folded(c);
        int d = editDistance(wanted, f);
        if (f.contains(wanted) || wanted.contains(f))
            d = std::min<int>(d, 1);
        if (d <= std::max<qsizetype>(1, std::min(wanted.size(), f.size()) / 3))
            close.append({d, c});
    }
    std::stable_sort(close.begin(), close.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
    QStringList names;
    for (const auto& [d, c] : close)
        if (names.size() < 3 && !names.contains(c))
            names.append(c);
    return names;
}

namespace {

// "unknown tool: X", the nearest names and where the right ones are listed; returns kUsage.
int unknownName(const Output& o, const QString& what, const QString& name, const QStringList& candidates,
                const QString& whereListed) {
    o.err(what + u": "_qs + name);
    if (const QStringList near = nearestNames(name, candidates); !near.isEmpty())
        o.err(u"是不是："_qs + near.join(u"、"_qs) + u"？"_qs);
    o.err(whereListed);
    return kUsage;
}

QStringList toolNames() {
    QStringList names;
    for (const tools::ToolEntry& e : tools::toolTable())
        if (e.factory)
            names.append(e.caption.toString());
    return names;
}

} // namespace

bool readTextFile(const QString& path, QString* value, QString* error) {
    QFile file;
    if (path == kStandardInput) {
        if (!file.open(stdin, QIODevice::ReadOnly)) {
            *error = u"cannot read standard input: "_qs + file.errorString();
            return false;
        }
    } else {
        file.setFileName(path);
        if (!file.open(QIODevice::ReadOnly)) {
            *error = u"cannot read "_qs + path + u": "_qs + file.errorString();
            return false;
        }
    }
    const QByteArray bytes = file.readAll();
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8.decode(bytes);
    *value = utf8.hasError() ? gbk::decode(bytes) : text;
    return true;
}

const tools::ToolEntry* toolNamed(const Invocation& inv, const QString& name) {
    const tools::ToolEntry* tool = tools::findTool(name);
    if (!tool) {
        unknownName(inv.out, u"unknown tool"_qs, name, toolNames(), u"`vorlik-cli list` prints the tools."_qs);
        return nullptr;
    }
    if (!tool->factory) {
        inv.out.err(u"the tile "_qs + name + u" opens no tool"_qs);
        return nullptr;
    }
    return tool;
}

std::unique_ptr<ToolWindow> invisibleWindow(const tools::ToolEntry& tool, Services& services, const Output& out) {
    std::unique_ptr<ToolWindow> window(tool.factory(services));
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    window->setSink({.message = [&out](const Message& m, const Outcome*) { out.err(m.text); },
                     .open = [&out](const QString& address) { out.err(u"link: "_qs + address); }});
    return window;
}

namespace {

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

QStringList buttonNames(ToolWindow& window) {
    QStringList names;
    for (QAbstractButton* b : window.actionButtons())
        names.append(b->objectName());
    return names;
}

// The widget behind a form control's name (the one ToolWindow::enter would set).
QWidget* controlNamed(ToolWindow& window, const QString& name) {
    for (QWidget* w : window.findChildren<QWidget*>(name)) {
        if (qobject_cast<QLineEdit*>(w) && qobject_cast<QComboBox*>(w->parentWidget()))
            continue;
        if (qobject_cast<QLineEdit*>(w) || qobject_cast<QPlainTextEdit*>(w) || qobject_cast<QTextEdit*>(w) ||
            qobject_cast<QCheckBox*>(w) || qobject_cast<QRadioButton*>(w) || qobject_cast<QComboBox*>(w) ||
            qobject_cast<QLabel*>(w))
            return w;
    }
    return nullptr;
}

// Whether a name can be given a value: an unknown name (with suggestions) or a label is a usage error.
// `where` prefixes the message ("rows.csv: ").
bool settable(ToolWindow& window, const tools::ToolEntry& tool, const QString& name, const Output& o,
              const QString& where = {}) {
    QWidget* w = controlNamed(window, name);
    if (!w) {
        QStringList names;
        for (const QString& n : window.formState().names())
            if (!qobject_cast<QLabel*>(controlNamed(window, n)))
                names.append(n);
        unknownName(o, where + u"unknown control"_qs, name, names,
                    u"`vorlik-cli fields "_qs + tool.caption.toString() + u"` prints its controls."_qs);
        return false;
    }
    if (qobject_cast<QLabel*>(w)) {
        o.err(where + name + u" is a label (read-only): it shows what the tool says and takes no value"_qs);
        return false;
    }
    return true;
}

// A one-line box never holds a line break: the one that ends a value file is not part of the value.
QString oneLineValue(QWidget* control, QString value) {
    if (qobject_cast<QLineEdit*>(control) || qobject_cast<QComboBox*>(control)) {
        if (value.endsWith(u"\r\n"_qs))
            value.chop(2);
        else if (value.endsWith(u'\n'))
            value.chop(1);
    }
    return value;
}

// What each tool fetches while it works, for `fields`: the template server, or pages and pictures of
// the shop addresses a seller gives. A tool that starts fetching gets its row here.
enum class Fetches { Nothing, Template, ShopPages };
Fetches fetchesOf(const tools::ToolEntry& tool) {
    static const QHash<QString, Fetches> table = {
        {u"通用轮播代码"_qs, Fetches::Template},   {u"鼠滑切换视图"_qs, Fetches::Template},
        {u"开关灯效果"_qs, Fetches::Template},     {u"自动上下浮动"_qs, Fetches::Template},
        {u"消除模块间隙"_qs, Fetches::Template},   {u"海报视频定位"_qs, Fetches::Template},
        {u"二维码/收藏"_qs, Fetches::ShopPages},   {u"天猫品牌关注"_qs, Fetches::ShopPages},
        {u"淘宝留言板"_qs, Fetches::ShopPages},    {u"店铺搜索框"_qs, Fetches::ShopPages},
        {u"获取店铺CSS"_qs, Fetches::ShopPages},   {u"一键下载主图"_qs, Fetches::ShopPages},
    };
    return table.value(tool.caption.toString(), Fetches::Nothing);
}

QString fetchesText(const tools::ToolEntry& tool, const QString& server) {
    switch (fetchesOf(tool)) {
    case Fetches::Template:
        return u"its code template from the template server "_qs + server;
    case Fetches::ShopPages:
        return u"the shop or item pages whose addresses it is given"_qs;
    case Fetches::Nothing:
        break;
    }
    return u"nothing"_qs;
}

} // namespace

namespace {

class Session {
public:
    Session(const tools::ToolEntry& tool, Services& services, const Output& output)
        : m_tool(tool), m_services(services), m_out(output) {}
    ~Session() { flushLoose(); }

    std::unique_ptr<ToolWindow> makeWindow() const { return invisibleWindow(m_tool, m_services, m_out); }

    // Sets the values and presses the button; returns with the job's background work still running.
    void start(Job& job, const QList<Assignment>& values, const QString& button) {
        job.window = makeWindow();
        Job* self = &job;
        // What the window would show: the pressed button's outcome is read whole from outcomeApplied; any
        // other message is a reaction's, the job's own while its values are set and its button pressed,
        // written out as it comes while background work finishes.
        job.window->setSink({.message =
                                 [this, self](const Message& m, const Outcome* outcome) {
                                     if (outcome && self->pressed)
                                         return;
                                     (m_starting == self ? self->messages : m_loose).append(m.text);
                                 },
                             .open = [this](const QString& address) { m_out.err(u"link: "_qs + address); }});
        QObject::connect(job.window.get(), &ToolWindow::outcomeApplied, job.window.get(), [self](const Outcome& o) {
            if (self->pressed) // not one applied by a reaction
                self->outcome = o;
        });
        QObject::connect(job.window.get(), &ToolWindow::backgroundWorkDone, &m_waiter, &QEventLoop::quit);

        m_starting = self;
        // A radio button's 0 is checked once the row's other values are in: choosing another radio
        // of its group clears it, whichever column comes first.
        QList<Assignment> ordered, radiosOff;
        for (const Assignment& a : values)
            (a.second == u"0" && job.window->findChild<QRadioButton*>(a.first) ? radiosOff : ordered).append(a);
        for (const auto& [name, value] : ordered + radiosOff) {
            QString error;
            if (!job.window->enter(name, value, &error)) {
                job.problem = error;
                m_starting = nullptr;
                return;
            }
        }
        QAbstractButton* b = actionButton(*job.window, button);
        job.pressed = true;
        if (b)
            b->click();
        m_starting = nullptr;
    }

    // Lets background work run until something finishes; messages nobody claimed go to standard error.
    void waitForSome() {
        m_waiter.exec();
        flushLoose();
    }

    void flushLoose() {
        for (const QString& m : std::as_const(m_loose))
            m_out.err(m);
        m_loose.clear();
    }

private:
    const tools::ToolEntry& m_tool;
    Services& m_services;
    const Output& m_out;
    QEventLoop m_waiter;
    Job* m_starting = nullptr; // the job whose values are being set or whose button is being pressed
    QStringList m_loose;
};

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

// ---- list, fields --------------------------------------------------------------------------------

int list(Invocation& inv) {
    if (!inv.words.isEmpty())
        return inv.out.usage(u"list takes no arguments"_qs);
    if (inv.has(u"--json"_qs)) {
        QJsonArray tools;
        for (const tools::ToolEntry& e : tools::toolTable())
            if (e.factory)
                tools.append(QJsonObject{{u"tool"_qs, e.caption.toString()},
                                         {u"caption"_qs, e.caption.toString()},
                                         {u"title"_qs, e.title.toString()},
                                         {u"page"_qs, e.page},
                                         {u"tile"_qs, e.tile.toString()}});
        inv.out.out(QString::fromUtf8(QJsonDocument(tools).toJson(QJsonDocument::Indented)));
        return kOk;
    }
    for (const tools::ToolEntry& e : tools::toolTable())
        if (e.factory)
            inv.out.outLine(e.caption.toString() + u'\t' + e.title.toString());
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

int fields(Invocation& inv) {
    if (inv.words.size() != 1)
        return inv.out.usage(inv.words.isEmpty() ? u"name a tool"_qs : u"fields takes one tool"_qs);
    const tools::ToolEntry* tool = toolNamed(inv, inv.words.first());
    if (!tool)
        return kUsage;
    const std::unique_ptr<ToolWindow> window = invisibleWindow(*tool, inv.services, inv.out);
    const Output& o = inv.out;
    using Kind = FormState::Field::Kind;
    const FormState state = window->formState();
    if (!inv.has(u"--json"_qs)) {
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
                if (qobject_cast<QLabel*>(controlNamed(*window, name)))
                    value += u"\t(label, read-only)"_qs;
                break;
            }
            o.outLine(name + u'=' + value);
        }
        for (QAbstractButton* b : window->actionButtons())
            o.outLine(b->objectName() + u"\t(button: "_qs + b->text() + u')');
        o.outLine(u"(fetches: "_qs + fetchesText(*tool, inv.server) + u')');
        return kOk;
    }
    QJsonArray controls;
    for (const QString& name : state.names()) {
        const FormState::Field& f = *state.field(name);
        const QString kind = kindOf(controlNamed(*window, name));
        QJsonObject c{{u"name"_qs, name}, {u"kind"_qs, kind}, {u"text"_qs, f.text}};
        if (kind == u"label")
            c.insert(u"readOnly"_qs, true);
        if (f.kind == Kind::Check || f.kind == Kind::Radio)
            c.insert(u"checked"_qs, f.checked);
        if (f.kind == Kind::Combo)
            c.insert(u"items"_qs, QJsonArray::fromStringList(f.items));
        controls.append(c);
    }
    QJsonArray buttons;
    for (QAbstractButton* b : window->actionButtons())
        buttons.append(QJsonObject{{u"name"_qs, b->objectName()}, {u"text"_qs, b->text()}});
    const Fetches fetches = fetchesOf(*tool);
    QJsonObject doc{{u"tool"_qs, tool->caption.toString()},
                    {u"title"_qs, tool->title.toString()},
                    {u"controls"_qs, controls},
                    {u"buttons"_qs, buttons},
                    {u"fetches"_qs, fetches == Fetches::Template    ? u"template"_qs
                                    : fetches == Fetches::ShopPages ? u"pages"_qs
                                                                    : u"nothing"_qs}};
    if (fetches == Fetches::Template)
        doc.insert(u"server"_qs, inv.server);
    o.out(QString::fromUtf8(QJsonDocument(doc).toJson(QJsonDocument::Indented)));
    return kOk;
}

// ---- generate -------------------------------------------------------------------------------------

int generateOne(Session& session, const Invocation& inv, const tools::ToolEntry& tool, const QList<Assignment>& values,
                const QString& button) {
    const Output& o = inv.out;
    Job job;
    session.start(job, values, button);
    while (job.running())
        session.waitForSome();
    for (const QString& m : std::as_const(job.messages))
        o.err(m);
    if (!job.problem.isEmpty())
        return o.usage(job.problem);
    if (!job.outcome) {
        o.err(u"the button gave no result"_qs);
        return kRefused;
    }
    if (job.outcome->refused()) {
        for (const QString& line : refusalLines(*job.outcome, inv.server))
            o.err(line);
        return kRefused;
    }
    if (job.outcome->deliversNothing() && !inv.has(u"--json"_qs)) {
        // Nothing to change: nothing printed, the remarks say why.
        for (const QString& note : job.outcome->notes)
            o.err(note);
        return kOk;
    }
    const QString text = deliveredText(*job.outcome);
    if (o.gbk()) {
        if (const QString lost = lostToGbk(text); !lost.isEmpty()) {
            o.err(lost);
            if (inv.strict)
                return kRefused;
        }
    }
    // The snippet is printed whatever happens to the history; a history that cannot be written is told.
    if (job.outcome->clipboard && inv.has(u"--remember"_qs))
        if (const QString problem = remember(tool.caption.toString(), *job.window, *job.outcome,
                                             actionButton(*job.window, button)->objectName());
            !problem.isEmpty())
            o.err(problem);
    if (inv.has(u"--json"_qs)) {
        const QString pressed = button.isEmpty() ? job.window->actionButtons().value(0)->objectName() : button;
        const QJsonObject doc{{u"tool"_qs, tool.caption.toString()},
                              {u"button"_qs, pressed},
                              {u"snippet"_qs, text},
                              {u"notes"_qs, QJsonArray::fromStringList(job.outcome->notes)}};
        o.out(QString::fromUtf8(QJsonDocument(doc).toJson(QJsonDocument::Indented)));
    } else {
        // On a terminal the prompt comes back on a line of its own; a pipe or file gets the exact bytes.
        o.out(o.outIsTerminal() && !o.gbk() && !text.endsWith(u'\n') ? text + u'\n' : text);
    }
    // Remarks beside the result: what a window shows in its labels or messages.
    for (const QString& note : job.outcome->notes)
        o.err(note);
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
    Batch(Session& session, const Invocation& inv, const QString& button, const QString& outDir)
        : m_session(session), m_inv(inv), m_out(inv.out), m_button(button), m_dir(outDir) {}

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
        if (!m_dir.isEmpty())
            m_out.err(QStringLiteral("%1 written to %2, %3 refused")
                          .arg(m_written.size() == 1 ? u"1 row"_qs : QStringLiteral("%1 rows").arg(m_written.size()))
                          .arg(QDir::toNativeSeparators(m_dir))
                          .arg(m_refusedRows));
        return m_refusedRows > 0 ? kRefused : kOk;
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

    void say(const Job& job, const QString& message) const {
        m_out.err(QStringLiteral("line %1: ").arg(job.line) + message);
    }

    void refuse(const Job& job, const QString& message) {
        say(job, message);
        ++m_refusedRows;
    }

    void finish(const Job& job) {
        for (const QString& m : job.messages)
            say(job, m);
        if (!job.problem.isEmpty())
            return refuse(job, job.problem);
        if (!job.outcome)
            return refuse(job, u"the button gave no result"_qs);
        if (job.outcome->refused()) {
            for (const QString& line : refusalLines(*job.outcome, m_inv.server))
                say(job, line);
            ++m_refusedRows;
            return;
        }
        if (job.outcome->deliversNothing()) {
            // Nothing delivered (nothing to change): the remark says so, and no empty snippet is written.
            for (const QString& note : job.outcome->notes)
                say(job, note);
            return;
        }
        const QString text = deliveredText(*job.outcome);
        if (m_out.gbk()) {
            if (const QString lost = lostToGbk(text); !lost.isEmpty()) {
                if (m_inv.strict)
                    return refuse(job, lost);
                say(job, lost);
            }
        }
        if (m_dir.isEmpty()) {
            QString label = QString::number(job.line);
            if (!job.name.isEmpty())
                label += u": " + job.name;
            m_out.outLine(u"<!-- line "_qs + label.replace(u"--"_qs, u"- -"_qs) + u" -->"_qs);
            m_out.out(text.endsWith(u'\n') ? text : text + u'\n');
        } else {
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
        for (const QString& note : job.outcome->notes)
            say(job, note);
    }

    Session& m_session;
    const Invocation& m_inv;
    const Output& m_out;
    QString m_button;
    QString m_dir;
    std::deque<std::unique_ptr<Job>> m_jobs;
    QHash<QString, int> m_written; // file name (folded) -> line that wrote it
    int m_refusedRows = 0;
};

} // namespace

int generate(Invocation& inv) {
    const Output& o = inv.out;
    if (inv.words.isEmpty())
        return o.usage(u"name a tool"_qs);
    const tools::ToolEntry* tool = toolNamed(inv, inv.words.first());
    if (!tool)
        return kUsage;
    const QString button = inv.value(u"--button"_qs), csvPath = inv.value(u"--csv"_qs),
                  outDir = inv.value(u"--out"_qs);
    if (inv.values.contains(u"--out"_qs) && csvPath.isEmpty())
        return o.usage(u"--out goes with --csv"_qs);
    if (outDir == kStandardInput)
        return o.usage(u"--out needs a folder; without --out the snippets go to standard output"_qs);
    if (inv.has(u"--json"_qs) && !csvPath.isEmpty())
        return o.usage(u"--json goes without --csv"_qs);
    if (inv.has(u"--remember"_qs) && !csvPath.isEmpty())
        return o.usage(u"--remember keeps single generations, not --csv batches"_qs);

    Session session(*tool, inv.services, o);
    // Names are checked once, before any value file is read or any row runs.
    const std::unique_ptr<ToolWindow> probe = session.makeWindow();
    if (!actionButton(*probe, button)) {
        if (button.isEmpty())
            return o.usage(u"this tool has no action button"_qs);
        return unknownName(o, u"unknown button"_qs, button, buttonNames(*probe),
                           u"buttons: "_qs + buttonNames(*probe).join(u", "_qs));
    }
    bool stdinTaken = csvPath == kStandardInput;
    QStringList assignments = inv.words.mid(1);
    // The hot-spot editor's areas are one CSV text; the file is read like NAME=@FILE.
    if (inv.values.contains(u"--areas"_qs))
        assignments.append(hotspot::HotSpotMap::kAreas + u"=@"_qs + inv.value(u"--areas"_qs));
    QList<Assignment> values;
    for (const QString& a : std::as_const(assignments)) {
        const qsizetype eq = a.indexOf(u'=');
        if (eq <= 0)
            return o.usage(u"expected NAME=VALUE, got "_qs + a);
        const QString name = a.left(eq);
        if (!settable(*probe, *tool, name, o))
            return kUsage;
        QString value = a.mid(eq + 1);
        if (value.startsWith(u'@')) {
            const QString path = value.mid(1);
            if (path == kStandardInput && std::exchange(stdinTaken, true))
                return o.usage(u"standard input can be read only once (@- or --csv -)"_qs);
            QString error;
            if (!readTextFile(path, &value, &error))
                return o.usage(error);
            value = oneLineValue(controlNamed(*probe, name), value);
        }
        values.append({name, value});
    }
    if (csvPath.isEmpty())
        return generateOne(session, inv, *tool, values, button);

    const QString csvName = csvPath == kStandardInput ? u"standard input"_qs : csvPath;
    QString text, error;
    if (!readTextFile(csvPath, &text, &error))
        return o.usage(error);
    QList<CsvRecord> records;
    if (!parseCsv(text, &records, &error))
        return o.usage(csvName + u": "_qs + error);
    if (records.isEmpty())
        return o.usage(csvName + u": no header row"_qs);
    QStringList seen;
    for (const QString& name : records.first().fields) {
        if (seen.contains(name))
            return o.usage(csvName + u": the column "_qs + name + u" appears twice"_qs);
        seen.append(name);
        if (name != u"name" && !settable(*probe, *tool, name, o, csvName + u": "_qs))
            return kUsage;
    }
    if (records.size() == 1) {
        o.err(csvName + u": no rows"_qs);
        return kOk;
    }
    if (!outDir.isEmpty() && !QDir().mkpath(outDir))
        return o.usage(u"cannot make the folder "_qs + outDir);
    Batch batch(session, inv, button, outDir);
    return batch.run(records, values);
}

// ---- the command table ------------------------------------------------------------------------------

namespace {

int checkCommand(Invocation& inv) {
    QStringList args = inv.words;
    if (inv.has(u"--json"_qs))
        args.append(u"--json"_qs);
    if (inv.values.contains(u"--width"_qs))
        args << u"--width"_qs << inv.value(u"--width"_qs);
    // Whatever the words hold now are no options: the table has taken those apart already.
    return check(args, inv.out);
}

// A new subcommand adds its row here (its work may live in a file of its own, declared in Cli.h or its
// own header). Options named here may stand anywhere on the line.
const Command kCommands[] = {
    {u"list"_qs, {}, {u"--json"_qs}, u"vorlik-cli list [--json]"_qs,
     u"  list           the tools, by tile caption, with their window titles; --json adds each tool's page\n"
     "                 of the main window and its tile\n"_qs,
     list},
    {u"fields"_qs, {}, {u"--json"_qs}, u"vorlik-cli fields TOOL [--json]"_qs,
     u"  fields         the tool's controls with their initial values and kinds (labels are read-only),\n"
     "                 its action buttons, and what it fetches while it works; --json: the same as JSON\n"_qs,
     fields},
    {u"generate"_qs, {u"--button"_qs, u"--csv"_qs, u"--out"_qs, u"--areas"_qs}, {u"--json"_qs, u"--remember"_qs},
     u"vorlik-cli generate TOOL [--button NAME] [--json] [--remember] NAME=VALUE ...\n"
     "vorlik-cli generate TOOL --csv FILE [--out DIR] [--button NAME] [NAME=VALUE ...]\n"
     "vorlik-cli generate 图片热区 图片地址=URL --areas FILE [图片宽度=W 图片高度=H] [NAME=VALUE ...]"_qs,
     u"  generate       sets the tool's controls in the order given, as a seller's typing, ticking and\n"
     "                 choosing would, presses its action button and prints what it copies\n"
     "  NAME=VALUE     a control's value; NAME=@FILE reads it from a file (UTF-8, or GBK), NAME=@- from\n"
     "                 standard input; for a one-line box one final line break of the file is dropped.\n"
     "                 Check boxes and radio buttons take 1 or 0, combo boxes an item text. Other\n"
     "                 controls keep their initial state; labels take no value.\n"
     "  --button NAME  the action button to press (`fields` lists them); the first one by default\n"
     "  --json         print {tool, button, snippet, notes} as JSON instead of the bare snippet\n"
     "  --csv FILE     one generation per row (FILE - is standard input): the header row names controls\n"
     "                 (a `name` column names the row); UTF-8 or GBK. Each row starts from the initial\n"
     "                 form; NAME=VALUE arguments apply to every row. Snippets go to standard output,\n"
     "                 each after a comment line naming its CSV line; a refused row goes to standard error\n"
     "                 with the same line number and does not stop the others.\n"
     "  --out DIR      with --csv: write each row's snippet to DIR/ROW.html (or DIR/NAME.html) and a\n"
     "                 summary line (rows written, refused) to standard error\n"
     "  --areas FILE   图片热区: the hot-spot areas, CSV lines x,y,width,height,link[,target][,title]\n"
     "  --remember     keep the snippet in the snippet history (代码历史), as the window does; not with --csv\n"_qs,
     generate},
    {u"check"_qs, {u"--width"_qs}, {u"--json"_qs}, u"vorlik-cli check [FILE|-] [--json] [--width 950|990|1920]"_qs,
     u"  check          the snippet check of FILE (or standard input): one `line:column: 严重度: message`\n"
     "                 per finding, exit 1 with any 错误; --width is the module the code goes into (950 by\n"
     "                 default); --json: the findings as JSON\n"_qs,
     checkCommand},
    {u"history"_qs, {u"--tool"_qs, u"--limit"_qs}, {u"--json"_qs},
     u"vorlik-cli history [--json] [--tool TOOL] [--limit N]\n"
     "vorlik-cli history show ID [--json]"_qs,
     u"  history        the kept snippets (代码历史), newest first: number, time, tool, start of the code;\n"
     "                 `history show ID` prints one snippet\n"
     "  --tool TOOL    only that tool's snippets\n"
     "  --limit N      at most N snippets\n"
     "  --json         the list, or with show the entry (values and snippet), as JSON\n"_qs,
     historyCommand},
    {u"restore"_qs, {}, {u"--json"_qs}, u"vorlik-cli restore [FILE|-] [--json]"_qs,
     u"  restore        reads a snippet this program made (from FILE, or standard input) and prints the tool\n"
     "                 on the first line, then NAME=VALUE lines for generate; a value with line breaks or\n"
     "                 shell characters is written in bash's $'...' quoting; --json: the same as JSON\n"_qs,
     restoreCommand},
    {u"preview"_qs, {u"--png"_qs, u"--csv"_qs, u"--out"_qs, u"--width"_qs, u"--button"_qs, u"--areas"_qs}, {},
     u"vorlik-cli preview TOOL [--button NAME] [--width 950|990|1920] NAME=VALUE ... --png FILE\n"
     "vorlik-cli preview TOOL --csv FILE --out DIR [--button NAME] [--width 950|990|1920] [NAME=VALUE ...]"_qs,
     u"  preview        the snippet `generate` gives for the same arguments, drawn on a shop page (its full\n"
     "                 height) and written as PNG to --png FILE; with --csv FILE --out DIR one picture per\n"
     "                 row, DIR/ROW.png (or DIR/NAME.png). --width is the page's column: 950 (Taobao), 990\n"
     "                 (Tmall) or 1920 (full screen); the tool's own width by default\n"_qs,
     preview},
};

const QStringList kCommonValueOptions = {u"--server"_qs};
const QStringList kCommonFlags = {u"--gbk"_qs, u"--strict"_qs, u"--help"_qs, u"-h"_qs, u"--version"_qs};

const QString kCommonHelp =
    u"Common options, anywhere on the line (`--` ends the options):\n"
    "  --server URL   the template server (http or https, with an optional port) for the tools that fetch\n"
    "                 their code template; the environment variable VORLIK_TEMPLATE_SERVER does the same.\n"
    "                 Default: "_qs +
    QString::fromUtf8(config::kTemplateServer) +
    u"\n"
    "  --gbk          write results in GBK instead of UTF-8 (standard error stays UTF-8); a character GBK\n"
    "                 cannot hold is written as \"?\" and named on standard error\n"
    "  --strict       with --gbk: such a character refuses the result (exit status 1)\n"
    "  --help, -h     this help; after a command, that command's help\n"
    "  --version      the program's version\n"
    "\n"
    "TOOL is a tile caption as `vorlik-cli list` prints it. The tool's window is built but never shown.\n"
    "A single snippet is printed byte for byte; on a terminal (and not with --gbk) a final line break is\n"
    "added when the snippet has none. Every line on standard error starts with \"vorlik-cli: \".\n"
    "\n"
    "Exit status: 0 done, 1 refused (a message on standard error), 2 a usage error.\n"_qs;

const Command* commandNamed(const QString& name) {
    for (const Command& c : kCommands)
        if (c.name == name)
            return &c;
    return nullptr;
}

QString synopsisLines(const QString& synopsis, bool first) {
    QString text;
    for (const QString& line : synopsis.split(u'\n')) {
        text += (first ? u"usage: "_qs : u"       "_qs) + line + u'\n';
        first = false;
    }
    return text;
}

QString commandHelp(const Command& c) {
    return synopsisLines(c.synopsis, true) + u'\n' + c.help + u'\n' + kCommonHelp;
}

// The words of the command line sorted into command, positional words and options.
struct Parsed {
    QString command;
    QStringList words;
    QHash<QString, QString> values;
    QSet<QString> flags;
    QString error; // a usage error
    QStringList knownOptions;
};

bool isOption(const QString& word) {
    return word.size() > 1 && word.startsWith(u'-');
}

Parsed parse(const QStringList& args) {
    Parsed p;
    p.command = commandOf(args);
    const Command* command = commandNamed(p.command);
    const QStringList valueOptions = kCommonValueOptions + (command ? command->valueOptions : QStringList());
    const QStringList flags = kCommonFlags + (command ? command->flags : QStringList());
    p.knownOptions = valueOptions + flags;

    bool optionsEnded = false, commandSeen = false;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        if (!optionsEnded && a == u"--") {
            optionsEnded = true;
        } else if (!optionsEnded && isOption(a)) {
            const qsizetype eq = a.indexOf(u'=');
            const QString name = eq > 0 ? a.left(eq) : a;
            if (valueOptions.contains(name)) {
                const QString value = eq > 0 ? a.mid(eq + 1) : (i + 1 < args.size() ? args[++i] : QString());
                if (value.isEmpty() && p.error.isEmpty())
                    p.error = name + u" needs a value"_qs;
                p.values.insert(name, value);
            } else if (flags.contains(name)) {
                if (eq > 0 && p.error.isEmpty())
                    p.error = name + u" takes no value"_qs;
                p.flags.insert(name == u"-h" ? u"--help"_qs : name);
            } else if (p.error.isEmpty()) {
                p.error = u"unknown option: "_qs + name;
                if (const QStringList near = nearestNames(name, p.knownOptions); !near.isEmpty())
                    p.error += u"\n是不是："_qs + near.join(u"、"_qs) + u"？"_qs;
            }
        } else if (!commandSeen) {
            commandSeen = true;
        } else {
            p.words.append(a);
        }
    }
    return p;
}

// The template server's address as --server or the environment names it, checked and without a final "/".
bool serverAddress(const Parsed& p, QString* address, QString* error) {
    QString given = p.values.value(u"--server"_qs);
    QString source = u"--server"_qs;
    if (given.isEmpty()) {
        given = qEnvironmentVariable("VORLIK_TEMPLATE_SERVER");
        source = u"VORLIK_TEMPLATE_SERVER"_qs;
    }
    if (given.isEmpty()) {
        *address = net::NetServices::defaultTemplateServer();
        return true;
    }
    const QUrl url(given, QUrl::StrictMode);
    const QString path = url.path();
    if (!url.isValid() || (url.scheme() != u"http" && url.scheme() != u"https") || url.host().isEmpty() ||
        (!path.isEmpty() && path != u"/") || url.hasQuery() || url.hasFragment() || !url.userInfo().isEmpty()) {
        *error = source + u" needs an http or https address such as http://127.0.0.1:8080, not "_qs + given;
        return false;
    }
    *address = url.adjusted(QUrl::StripTrailingSlash).toString();
    if (address->endsWith(u'/'))
        address->chop(1);
    return true;
}

int runParsed(const Parsed& p, Services* fixedServices, const Output& o) {
    if (p.flags.contains(u"--help"_qs) || p.command == u"help") {
        const Command* c = commandNamed(p.command == u"help" ? p.words.value(0) : p.command);
        o.out(c ? commandHelp(*c) : usageText());
        return kOk;
    }
    if (p.flags.contains(u"--version"_qs)) {
        o.outLine(u"vorlik-cli "_qs + QString::fromUtf8(config::kVersion));
        return kOk;
    }
    if (!p.error.isEmpty())
        return o.usage(p.error);
    const Command* command = commandNamed(p.command);
    if (!command) {
        QStringList names;
        for (const Command& c : kCommands)
            names.append(c.name);
        if (p.command.isEmpty())
            return o.usage(u"name a command: "_qs + names.join(u", "_qs));
        o.err(u"unknown command: "_qs + p.command);
        if (const QStringList near = nearestNames(p.command, names); !near.isEmpty())
            o.err(u"是不是："_qs + near.join(u"、"_qs) + u"？"_qs);
        o.err(u"Try `vorlik-cli --help`."_qs);
        return kUsage;
    }
    if (p.flags.contains(u"--strict"_qs) && !p.flags.contains(u"--gbk"_qs))
        return o.usage(u"--strict goes with --gbk"_qs);
    QString server, error;
    if (!serverAddress(p, &server, &error))
        return o.usage(error);
    std::unique_ptr<Services> own;
    if (!fixedServices)
        own = std::make_unique<net::NetServices>(server);
    Invocation inv{p.command, p.words,  p.values, p.flags, server, p.flags.contains(u"--strict"_qs),
                   fixedServices ? *fixedServices : *own, o};
    return command->run(inv);
}

int runWith(const QStringList& arguments, Services* fixedServices, const Streams& streams) {
    const Parsed parsed = parse(arguments);
    const Output o(streams, parsed.flags.contains(u"--gbk"_qs));
    return runParsed(parsed, fixedServices, o);
}

} // namespace

std::span<const Command> commands() {
    return kCommands;
}

QString commandOf(const QStringList& args) {
    QStringList allValueOptions = kCommonValueOptions;
    for (const Command& c : kCommands)
        allValueOptions += c.valueOptions;
    // The first positional word, wherever options stand.
    for (qsizetype i = 0; i < args.size(); ++i) {
        if (args[i] == u"--")
            return args.value(i + 1);
        if (isOption(args[i])) {
            if (!args[i].contains(u'=') && allValueOptions.contains(args[i]))
                ++i;
            continue;
        }
        return args[i];
    }
    return {};
}

Streams Streams::standard() {
    auto writer = [](std::FILE* stream) {
        return [stream](const QByteArray& bytes) {
            std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
            std::fflush(stream);
        };
    };
    return {writer(stdout), writer(stderr), isatty(fileno(stdout)) != 0};
}

QString usageText() {
    QString text;
    bool first = true;
    for (const Command& c : kCommands) {
        text += synopsisLines(c.synopsis, first);
        first = false;
    }
    text += synopsisLines(u"vorlik-cli [COMMAND] --help | --version"_qs, false);
    text += u"\n"_qs;
    for (const Command& c : kCommands)
        text += c.help;
    return text + u'\n' + kCommonHelp;
}

int run(const QStringList& args, const Streams& streams) {
    return runWith(args, nullptr, streams);
}

int run(const QStringList& args, Services& services, const Streams& streams) {
    return runWith(args, &services, streams);
}

} // namespace vorlik::cli
