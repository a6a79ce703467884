#include "preview/live/LivePreview.h"

#include "check/Check.h"
#include "framework/BackgroundWork.h"
#include "ui/ToolWindow.h"
#include "tools/HeadlessTool.h"
#include "tools/ToolTable.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTextEdit>

namespace vorlik::preview {
namespace {

QString letter(int kind) {
    return QString(QChar(u'0' + kind)) + u':';
}

} // namespace

// ---- PreviewServices ------------------------------------------------------------------------------

PreviewServices::PreviewServices(Services& inner, QObject* parent) : QObject(parent), m_inner(inner) {}

const PreviewServices::Entry* PreviewServices::lookup(Kind kind, const QString& key) {
    const QString k = letter(int(kind)) + key;
    auto it = m_cache.find(k);
    if (it != m_cache.end() && !(it->failed() && it->age.hasExpired(kRetryFailedAfterMs)))
        return &*it;
    m_missing.insert(k);
    return nullptr;
}

QString PreviewServices::remoteText(const QString& path) {
    const Entry* e = lookup(Kind::Text, path);
    return e ? e->text : QString();
}

QByteArray PreviewServices::httpGet(const QString& address) {
    const Entry* e = lookup(Kind::Page, address);
    return e ? e->answer.body : QByteArray();
}

Services::Fetched PreviewServices::fetch(const QString& address) {
    const Entry* e = lookup(Kind::Fetch, address);
    return e ? e->answer : Fetched{};
}

QByteArray PreviewServices::comHttpGet(const QString& address) {
    const Entry* e = lookup(Kind::Picture, address);
    return e ? e->answer.body : QByteArray();
}

void PreviewServices::retryFailed() {
    for (auto it = m_cache.begin(); it != m_cache.end();)
        it = it->failed() ? m_cache.erase(it) : std::next(it);
}

bool PreviewServices::takeMissing() {
    return !m_missing.isEmpty();
}

void PreviewServices::fetchMissing() {
    // Typed shop addresses are fetched as the seller pauses: the cache of pages stays small.
    if (m_cache.size() > kPagesKept) {
        for (auto it = m_cache.begin(); it != m_cache.end();)
            it = it.key().startsWith(letter(int(Kind::Text))) ? std::next(it) : m_cache.erase(it);
    }
    const QSet<QString> missing = std::exchange(m_missing, {});
    for (const QString& k : missing) {
        if (m_inFlight.contains(k))
            continue;
        m_inFlight.insert(k);
        const Kind kind = Kind(k.at(0).unicode() - u'0');
        const QString key = k.mid(2);
        QPointer<PreviewServices> self(this);
        Services& inner = m_inner;
        BackgroundWork::current().start(BackgroundWork::Lane::Preview, [self, &inner, kind, key, k] {
            Entry e;
            switch (kind) {
            case Kind::Text:
                e.text = inner.remoteText(key);
                break;
            case Kind::Page:
                e.answer.body = inner.httpGet(key);
                e.answer.status = e.answer.body.isEmpty() ? 0 : 200;
                break;
            case Kind::Fetch:
                e.answer = inner.fetch(key);
                break;
            case Kind::Picture:
                e.answer.body = inner.comHttpGet(key);
                e.answer.status = e.answer.body.isEmpty() ? 0 : 200;
                break;
            }
            if (currentStopToken().stop_requested())
                return;
            QMetaObject::invokeMethod(qApp, [self, k, e = std::move(e)]() mutable {
                if (!self)
                    return;
                e.age.start();
                self->m_cache.insert(k, std::move(e));
                self->m_inFlight.remove(k);
                emit self->fetched();
            });
        });
    }
}

// ---- LivePreview ----------------------------------------------------------------------------------

QString LivePreview::kNoWindowText() {
    return QStringLiteral("打开一个工具，输入内容后这里会显示效果");
}
QString LivePreview::kNothingText() {
    return QStringLiteral("这个工具不生成装修代码，没有可预览的效果");
}
QString LivePreview::kWaitingText() {
    return QStringLiteral("正在获取代码模板……");
}

LivePreview::LivePreview(Services& services, QObject* parent) : QObject(parent), m_services(services) {
    m_pause.setSingleShot(true);
    m_pause.setInterval(kPauseMs);
    connect(&m_pause, &QTimer::timeout, this, &LivePreview::refresh);
    connect(&m_services, &PreviewServices::fetched, this, &LivePreview::refresh);
    connect(qApp, &QApplication::focusChanged, this, &LivePreview::onFocusChanged);
    // The window used last before the preview opened.
    if (auto* active = qobject_cast<ToolWindow*>(QApplication::activeWindow()))
        follow(active);
    else
        refresh();
}

LivePreview::~LivePreview() = default;

void LivePreview::onFocusChanged(QWidget*, QWidget* now) {
    if (!now)
        return;
    if (auto* tool = qobject_cast<ToolWindow*>(now->window()); tool && tool != m_window)
        follow(tool);
}

void LivePreview::follow(ToolWindow* window) {
    if (window) {
        m_used.removeAll(window);
        m_used.removeAll(nullptr);
        m_used.append(window);
    }
    if (window != m_window) {
        m_window = window;
        // The picture was another tool's: it is not shown under this one's name.
        m_lastSnippet.clear();
        watchControls();
        m_toolWidth = window ? widthFor(*window) : 950;
        emit followedChanged(window);
    }
    m_pause.stop();
    refresh();
}

void LivePreview::followAnother() {
    m_used.removeAll(nullptr);
    ToolWindow* next = nullptr;
    for (qsizetype i = m_used.size() - 1; i >= 0 && !next; --i)
        if (m_used[i] && m_used[i]->isVisible())
            next = m_used[i];
    m_window = nullptr;
    follow(next);
    if (!next) {
        watchControls();
        emit followedChanged(nullptr);
    }
}

void LivePreview::watchControls() {
    delete m_watch;
    m_watch = nullptr;
    if (!m_window)
        return;
    m_watch = new QObject(this);
    auto changed = [this] { scheduleRefresh(); };
    for (QLineEdit* e : m_window->findChildren<QLineEdit*>())
        connect(e, &QLineEdit::textChanged, m_watch, changed);
    for (QPlainTextEdit* e : m_window->findChildren<QPlainTextEdit*>())
        connect(e, &QPlainTextEdit::textChanged, m_watch, changed);
    for (QTextEdit* e : m_window->findChildren<QTextEdit*>())
        connect(e, &QTextEdit::textChanged, m_watch, changed);
    for (QAbstractButton* b : m_window->findChildren<QAbstractButton*>())
        if (b->isCheckable())
            connect(b, &QAbstractButton::toggled, m_watch, changed);
    for (QComboBox* c : m_window->findChildren<QComboBox*>())
        connect(c, &QComboBox::currentTextChanged, m_watch, changed);
    // A window closes: the one used before it is followed.
    connect(m_window, &QObject::destroyed, m_watch, [this] { QMetaObject::invokeMethod(this, &LivePreview::followAnother, Qt::QueuedConnection); });
    connect(m_window, &ToolWindow::closed, m_watch, [this] { QMetaObject::invokeMethod(this, &LivePreview::followAnother, Qt::QueuedConnection); });
}

void LivePreview::scheduleRefresh() {
    m_services.retryFailed();
    m_pause.start(); // restarted by each change: the snippet is made once the seller pauses
}

void LivePreview::refresh() {
    if (!m_window || !m_window->isVisible()) {
        m_result = {PreviewResult::Kind::Nothing, {}, kNoWindowText()};
        m_lastSnippet.clear();
        emit updated();
        return;
    }
    m_result = compute(*m_window, m_services);
    if (m_services.takeMissing()) {
        m_services.fetchMissing();
        m_result = {PreviewResult::Kind::Waiting, {}, kWaitingText()};
    }
    if (m_result.kind == PreviewResult::Kind::Snippet) {
        m_lastSnippet = m_result.html;
        m_toolWidth = widthFor(*m_window);
    } else if (m_result.kind == PreviewResult::Kind::Nothing) {
        m_lastSnippet.clear();
    }
    emit updated();
}

PreviewResult LivePreview::compute(ToolWindow& window, Services& services) {
    const tools::ToolEntry* entry = tools::findTool(window);
    if (!entry || entry->facts.shows == tools::Shows::Nothing)
        return {PreviewResult::Kind::Nothing, {}, kNothingText()};
    const FormState state = window.formState();
    if (entry->facts.shows == tools::Shows::BoxText) {
        // Its action writes a file for the browser; the snippet is the code in its box.
        const QString code = state.text(entry->facts.shownBox.toString());
        if (code.isEmpty())
            return {PreviewResult::Kind::Refused, {}, QStringLiteral("请输入预览内容")};
        return {PreviewResult::Kind::Snippet, code, {}};
    }
    // A fresh copy of the tool computes it, as `vorlik-cli generate` does: the seller's window keeps its
    // own state (the count behind its random class names), and the copy fetches through our cache.
    // A tool that keeps what it knows outside its form (the hot-spot editor's areas on its canvas) is
    // run on its own window.
    std::optional<Outcome> outcome;
    if (entry->facts.shows == tools::Shows::OwnWindowSnippet)
        outcome = window.generate(state);
    else
        outcome = tools::hiddenWindow(*entry, services)->generate(state);
    if (!outcome)
        return {PreviewResult::Kind::Nothing, {}, kNothingText()};
    if (outcome->refused()) {
        QStringList texts;
        for (const Message& m : outcome->messages)
            texts.append(m.text);
        return {PreviewResult::Kind::Refused, {}, texts.join(u' ')};
    }
    if (!outcome->clipboard)
        return {PreviewResult::Kind::Nothing, {}, kNothingText()};
    return {PreviewResult::Kind::Snippet, *outcome->clipboard, {}};
}

bool LivePreview::makesSnippet(QStringView caption) {
    const tools::ToolEntry* entry = tools::findTool(caption);
    return entry && entry->facts.shows != tools::Shows::Nothing;
}

int LivePreview::widthFor(ToolWindow& window) {
    return widthFor(window.formState());
}

QString LivePreview::findingsText(const QString& html, int width, bool* anyError) {
    const QList<check::Finding> findings = check::run(html, width);
    qsizetype errors = 0;
    for (const check::Finding& f : findings)
        errors += f.severity == check::Severity::Error;
    if (anyError)
        *anyError = errors > 0;
    if (findings.isEmpty())
        return QStringLiteral("代码检查：没有发现问题");
    const check::Finding& first = *std::find_if(findings.begin(), findings.end(), [&](const check::Finding& f) {
        return errors == 0 || f.severity == check::Severity::Error;
    });
    QStringList counts;
    if (errors)
        counts << QStringLiteral("%1 个错误").arg(errors);
    if (findings.size() > errors)
        counts << QStringLiteral("%1 个提示").arg(findings.size() - errors);
    return QStringLiteral("代码检查：%1。第 %2 行：%3")
        .arg(counts.join(QStringLiteral("、")))
        .arg(first.line)
        .arg(first.message);
}

int LivePreview::widthFor(const FormState& state) {
    using Kind = FormState::Field::Kind;
    auto widthIn = [](const QString& text) {
        if (text.contains(u"1920"))
            return 1920;
        if (text.contains(u"990"))
            return 990;
        if (text.contains(u"950"))
            return 950;
        return 0;
    };
    for (const QString& name : state.names()) {
        const FormState::Field& f = *state.field(name);
        if ((f.kind == Kind::Radio || f.kind == Kind::Check) && f.checked)
            if (const int w = widthIn(name + f.text))
                return w;
    }
    // A layout chosen by name (全屏1920, 天猫990, 基础版750…) is the width the snippet is made for, whatever
    // the picture's own: a narrower module sits in the 950 column. One naming no width leaves it to the rest.
    static const QRegularExpression digits(QStringLiteral("\\d{3,4}"));
    for (const QString& name : state.names()) {
        const FormState::Field& f = *state.field(name);
        if (f.kind == Kind::Combo && name.contains(u"布局") && f.text.contains(digits))
            return std::max(widthIn(f.text), 950);
    }
    for (const QString& name : state.names()) {
        const FormState::Field& f = *state.field(name);
        if (!name.contains(u"宽度"))
            continue;
        if (f.kind == Kind::Combo)
            if (const int w = widthIn(f.text))
                return w;
        if (f.kind == Kind::Text || f.kind == Kind::Label) {
            bool ok = false;
            const int typed = f.text.trimmed().toInt(&ok);
            if (ok && typed > 990)
                return 1920;
            if (ok && typed > 950)
                return 990;
        }
    }
    return 950;
}

} // namespace vorlik::preview
