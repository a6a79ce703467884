#include "history/ToolPatterns.h"

#include "framework/BackgroundWork.h"
#include "framework/Services.h"
#include "history/HistoryWindow.h"
#include "ui/ToolWindow.h"
#include "tools/HeadlessTool.h"
#include "tools/ToolTable.h"
#include "vorlik/BuildConfig.h"

#include <QAbstractButton>

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonObject>
#include <QMutex>
#include <QSaveFile>
#include <QSet>
#include <QUrl>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

namespace vorlik::history {
namespace {

// What a probe may reach: the template server (each text fetched once), never a marketplace page, a
// picture or any address a marker value made up. Tools that need a page refuse, as they should: their
// snippets hold what the page said, not what was typed. Each run draws other names, so that drawn names
// show up as the tool's own.
class ProbeServices : public Services {
public:
    explicit ProbeServices(Services& inner) : m_inner(inner) {}
    QString remoteText(const QString& path) override {
        const QMutexLocker lock(&m_mutex);
        if (!m_asked.contains(path))
            m_asked.append(path);
        auto it = m_texts.find(path);
        if (it == m_texts.end()) {
            it = m_texts.insert(path, m_inner.remoteText(path));
            if (it->isEmpty())
                m_missing = true;
        }
        return *it;
    }
    // A marketplace page answers with ids of its own, others each time, in the shapes the tools read (a
    // shop's, an item's, a brand's): the snippet then holds them where a real page's would go.
    QByteArray httpGet(const QString& address) override { return page(address); }
    Fetched fetch(const QString& address) override {
        const QByteArray body = page(address);
        return body.isEmpty() ? Fetched{} : Fetched{200, body};
    }
    QByteArray comHttpGet(const QString&) override { return {}; }
    std::uint32_t tickCount() const override { return m_inner.tickCount() + 7919u * ++m_draws; }
    QDateTime now() const override { return m_inner.now(); }
    // A template the server did not give: its tool has no patterns this time.
    bool missing() const { return m_missing; }
    // Every text fetched, by path.
    QHash<QString, QString> texts() {
        const QMutexLocker lock(&m_mutex);
        return m_texts;
    }
    // The paths asked for since the last call.
    QStringList takeAsked() {
        const QMutexLocker lock(&m_mutex);
        return std::exchange(m_asked, {});
    }

private:
    QByteArray page(const QString& address) {
        const QUrl url(address);
        const QString host = url.host();
        if (!host.endsWith(u".taobao.com"_qs) && !host.endsWith(u".tmall.com"_qs))
            return {};
        const std::uint32_t n = 7919u * ++m_pages;
        return QStringLiteral("<script>g_config={shopId=%1;};var g={itemId:\"%2\"};</script><a href=\"//x?userId=%3\">"
                              "{\"brandId\":\"%4\",\"brandSiteId\":\"%5\"}")
            .arg(n + 1)
            .arg(n + 2)
            .arg(n + 3)
            .arg(n + 4)
            .arg(n + 5)
            .toUtf8();
    }

    Services& m_inner;
    std::atomic<std::uint32_t> m_pages = 0;
    QMutex m_mutex;
    QHash<QString, QString> m_texts;
    QStringList m_asked;
    mutable std::uint32_t m_draws = 0;
    std::atomic<bool> m_missing = false;
};

} // namespace

// The tool windows a learning runs, with the services they were made with.
struct ToolProbes {
    explicit ToolProbes(Services& inner) : services(inner) {}
    ProbeServices services;
    std::vector<std::unique_ptr<ToolWindow>> windows;
    QList<ToolProbe> probes;
    QList<std::pair<QString, QString>> notRestorable;
};

namespace {

// On the UI thread: the windows and the probes (their forms as they open, the boxes typed into).
std::unique_ptr<ToolProbes> makeProbes(Services& services) {
    auto made = std::make_unique<ToolProbes>(services);
    for (const tools::ToolEntry& entry : tools::toolTable()) {
        if (!entry.factory)
            continue;
        if (entry.facts.restores == tools::Restores::Never) {
            made->notRestorable.append({entry.caption.toString(), entry.facts.notRestorable.toString()});
            continue;
        }
        if (entry.facts.restores == tools::Restores::OwnImport)
            continue; // read by its own import, learnt from nothing

        std::unique_ptr<ToolWindow> window = tools::hiddenWindow(entry, made->services);
        ToolProbe probe;
        probe.tool = entry.caption.toString();
        if (!window->actionButtons().isEmpty())
            probe.button = window->actionButtons().first()->objectName();
        probe.initial = window->formState();
        // The boxes a seller types into; labels and read-only boxes show what the window worked out.
        for (const QString& name : probe.initial.names())
            if (const FormState::Field& f = *probe.initial.field(name); f.kind == FormState::Field::Kind::Text && !f.readOnly)
                probe.typed.append(name);
        ToolWindow* w = window.get();
        // A tool's main action on a form state touches no widget: the windows run it on workers too.
        probe.generate = [w](const FormState& state) { return w->generate(state); };
        probe.asked = [&services = made->services] { return services.takeAsked(); };
        made->windows.push_back(std::move(window));
        made->probes.append(std::move(probe));
    }
    return made;
}

// On any thread; stops between tools when the work is cancelled.
Restorer learn(ToolProbes& made, QList<std::pair<QString, QString>>* notRestorable) {
    Restorer restorer;
    QSet<QString> shared;
    restorer.notRestorable = made.notRestorable;
    if (notRestorable)
        *notRestorable += made.notRestorable;
    for (const ToolProbe& probe : made.probes) {
        if (currentStopToken().stop_requested())
            break;
        QString whyNot;
        QStringList marks;
        const QList<Pattern> patterns = probeTool(probe, &whyNot, &marks);
        // A mark two tools share tells neither.
        for (const QString& mark : marks)
            if (!shared.contains(mark) && restorer.marks.contains(mark) && restorer.marks.value(mark) != probe.tool)
                shared.insert(mark);
            else
                restorer.marks.insert(mark, probe.tool);
        for (const Pattern& p : patterns)
            restorer.add(p);
        if (patterns.isEmpty()) {
            restorer.notRestorable.append({probe.tool, whyNot});
            if (notRestorable)
                notRestorable->append({probe.tool, whyNot});
        }
    }
    for (const QString& mark : shared)
        restorer.marks.remove(mark);
    if (made.services.missing())
        restorer.setIncomplete(QStringLiteral("有些工具的模板没能从模板服务器取得，它们的代码这次无法还原；请检查网络后再试。"));
    return restorer;
}

} // namespace

namespace {

// The tools whose own import reads their snippets back (their row says so): tried where no pattern matches.
void addReaders(Restorer& restorer) {
    for (const tools::ToolEntry& entry : tools::toolTable()) {
        if (entry.facts.restores != tools::Restores::OwnImport || !entry.facts.readBack)
            continue;
        const tools::ReadBack readBack = entry.facts.readBack;
        // No button: the values are entered, nothing is pressed.
        restorer.addReader(entry.caption.toString(), QString(), [readBack](const QString& snippet) {
            std::optional<QList<Value>> values;
            for (const tools::ReadBackValue& v : readBack(snippet))
                (values ? *values : values.emplace()).append({v.name, v.kind, v.value});
            return values;
        });
    }
}

QString sha256(const QByteArray& bytes) {
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

// What learnt patterns hold besides the template server's texts: this program (its version, and the build
// itself, which a rebuild of the same version changes) and the templates built into it.
QJsonObject programKey() {
    QStringList names;
    for (QDirIterator it(QStringLiteral(":/templates"), QDir::Files, QDirIterator::Subdirectories); it.hasNext();)
        names.append(it.next());
    names.sort();
    QCryptographicHash templates(QCryptographicHash::Sha256);
    for (const QString& name : names) {
        QFile file(name);
        if (file.open(QIODevice::ReadOnly)) {
            templates.addData(name.toUtf8());
            templates.addData(QByteArray(1, '\0'));
            templates.addData(file.readAll());
        }
    }
    const QFileInfo program(QCoreApplication::applicationFilePath());
    return {{u"version"_qs, QString::fromLatin1(config::kVersion)},
            {u"program"_qs, u"%1 %2"_qs.arg(program.size()).arg(program.lastModified().toMSecsSinceEpoch())},
            {u"templates"_qs, QString::fromLatin1(templates.result().toHex())}};
}

bool programHolds(const QJsonObject& key) {
    const QJsonObject program = programKey();
    for (auto it = program.begin(); it != program.end(); ++it)
        if (key.value(it.key()) != it.value())
            return false;
    return true;
}

// The template server still gives the texts the patterns were learnt from as it gave them then: every
// text, or those of `paths` (what one pattern was learnt from).
bool remoteHolds(const QJsonObject& key, Services& services, const QStringList* paths = nullptr) {
    const QJsonObject remote = key.value(u"remote"_qs).toObject();
    for (const QString& path : paths ? *paths : remote.keys())
        if (!remote.contains(path) || sha256(services.remoteText(path).toUtf8()) != remote.value(path).toString())
            return false;
    return true;
}

// The key holds while this program and its templates are the same and the template server gives every text
// the patterns were learnt from as it gave it then.
bool keyHolds(const QJsonObject& key, Services& services) {
    return programHolds(key) && remoteHolds(key, services);
}

QJsonObject keyOf(ProbeServices& probed) {
    QJsonObject key = programKey();
    QJsonObject remote;
    const QHash<QString, QString> texts = probed.texts();
    for (auto it = texts.begin(); it != texts.end(); ++it)
        remote.insert(it.key(), sha256(it.value().toUtf8()));
    key.insert(u"remote"_qs, remote);
    return key;
}

// The file's bytes, unless it is no file of ours to read (a link, far too big).
std::optional<QByteArray> readLearnt(const QString& file) {
    if (file.isEmpty() || QFileInfo(file).isSymLink())
        return std::nullopt;
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly) || f.size() > (qint64(64) << 20))
        return std::nullopt;
    return f.readAll();
}

std::optional<Restorer> loadLearnt(const QString& file, Services& services) {
    const std::optional<QByteArray> bytes = readLearnt(file);
    if (!bytes)
        return std::nullopt;
    return Restorer::load(*bytes, [&](const QJsonObject& key) { return keyHolds(key, services); });
}

// Written whole or not at all; a file that cannot be written costs the next call a learning, nothing more.
void keepLearnt(const QString& file, const Restorer& restorer, ProbeServices& probed) {
    if (file.isEmpty() || !restorer.incomplete().isEmpty() || QFileInfo(file).isSymLink())
        return;
    QDir().mkpath(QFileInfo(file).absolutePath());
    QSaveFile out(file);
    if (out.open(QIODevice::WriteOnly)) {
        out.write(restorer.save(keyOf(probed)));
        if (out.commit() && file == learntPatternsFile())
            QFile::remove(QFileInfo(file).absolutePath() + QStringLiteral("/restore-patterns.json")); // what older versions kept
    }
}

} // namespace

QString learntPatternsFile() {
    return QFileInfo(Store::defaultPath()).absolutePath() + QStringLiteral("/restore-patterns.bin");
}

Restorer restorerForTools(Services& services, QList<std::pair<QString, QString>>* notRestorable,
                          const QString& cacheFile, bool* learnt) {
    if (learnt)
        *learnt = false;
    if (std::optional<Restorer> kept = loadLearnt(cacheFile, services)) {
        addReaders(*kept);
        if (notRestorable)
            *notRestorable += kept->notRestorable;
        return std::move(*kept);
    }
    if (learnt)
        *learnt = true;
    const std::unique_ptr<ToolProbes> made = makeProbes(services);
    Restorer restorer = learn(*made, nullptr);
    keepLearnt(cacheFile, restorer, made->services);
    addReaders(restorer);
    if (notRestorable)
        *notRestorable += restorer.notRestorable;
    return restorer;
}

namespace {

// The tool's window, hidden, with what was read entered as restoring enters it; nullptr where the check
// cannot tell (see checkRestored).
std::unique_ptr<ToolWindow> checkWindow(Services& services, const Restored& restored, FormState* opening) {
    const tools::ToolEntry* entry = tools::findTool(restored.tool);
    if (!entry || !entry->factory || entry->facts.restores != tools::Restores::Learnt ||
        entry->facts.fetches == tools::Fetches::ShopPages || !restored.retype.isEmpty() || !restored.pattern)
        return nullptr;
    ToolWindow::Sink quiet{[](const Message&, const Outcome*) {}, [](const QString&) {}};
    std::unique_ptr<ToolWindow> window = tools::hiddenWindow(*entry, services, quiet);
    *opening = window->formState();
    if (!enterValues(*window, restored.values).isEmpty())
        return nullptr;
    return window;
}

// The tool's main action on `form` (blocking while it fetches), touching no widget: the boxes whose values
// do not give the snippet back, or nothing when the tool made nothing to compare. A refusal that names a
// box read from the snippet names that box, which then takes the window's own opening value so that the
// others can be checked (when that is refused too, the others are entered unchecked).
std::optional<QStringList> checkOn(ToolWindow& window, FormState form, const FormState& opening,
                                   const Restored& restored, const QString& snippet) {
    QStringList wrong;
    for (qsizetype attempt = 0; attempt <= restored.values.size(); ++attempt) {
        const std::optional<Outcome> outcome = window.generate(form);
        if (!outcome)
            return std::nullopt;
        if (outcome->refused()) {
            const QString box = outcome->focus;
            const bool read = std::any_of(restored.values.begin(), restored.values.end(),
                                          [&](const Value& v) { return v.name == box && v.kind == u"text"; });
            if (!read)
                return std::nullopt;
            if (wrong.contains(box))
                return wrong;
            wrong.append(box);
            form.setText(box, opening.text(box));
            continue;
        }
        if (!outcome->clipboard)
            return std::nullopt;
        for (const QString& box : unreproduced(restored, snippet, *outcome->clipboard))
            if (!wrong.contains(box))
                wrong.append(box);
        return wrong;
    }
    return std::nullopt;
}

void leaveEmpty(Restored& restored, const QStringList& boxes) {
    restored.unreproduced = boxes;
    for (Value& v : restored.values)
        if (boxes.contains(v.name))
            v.value.clear();
}

} // namespace

bool checkRestored(Services& services, Restored& restored, const QString& snippet) {
    FormState opening;
    const std::unique_ptr<ToolWindow> window = checkWindow(services, restored, &opening);
    if (!window)
        return false;
    const std::optional<QStringList> wrong = checkOn(*window, window->formState(), opening, restored, snippet);
    if (wrong)
        leaveEmpty(restored, *wrong);
    return wrong.has_value();
}

std::optional<Restored> restoreSnippet(Services& services, const QString& snippet, QString* error,
                                       const QString& cacheFile, const std::function<void(Restored&)>& settle,
                                       bool* learnt) {
    if (learnt)
        *learnt = false;
    std::optional<Restored> restored;
    // Only the patterns the snippet may match, under a key whose program part holds: a match is what all of
    // them would give, once the texts the matched pattern was learnt from are still the same.
    const std::optional<QByteArray> bytes = readLearnt(cacheFile);
    const SnippetCandidates candidates(snippet);
    QJsonObject key;
    const std::optional<Restorer> some =
        bytes ? Restorer::load(*bytes, [&](const QJsonObject& k) { key = k; return programHolds(k); }, &candidates)
              : std::nullopt;
    bool stale = !some;
    if (some) {
        QString ignored;
        restored = some->restore(snippet, &ignored);
        stale = restored && !remoteHolds(key, services, restored->pattern ? &restored->pattern->texts : nullptr);
    }
    if (!restored || stale) {
        // Nothing matched (what was kept is read whole, to say why, or learnt anew where it does not hold),
        // or a template of the matched pattern changed.
        std::optional<Restorer> all;
        if (!stale)
            all = Restorer::load(*bytes, [&](const QJsonObject& k) { return keyHolds(k, services); });
        if (all)
            addReaders(*all);
        else
            all = restorerForTools(services, nullptr, cacheFile, learnt);
        restored = all->restore(snippet, error);
    }
    if (!restored)
        return restored;
    if (settle)
        settle(*restored);
    checkRestored(services, *restored, snippet);
    return restored;
}

// Whether the worker still runs: its task holds a Finished, whose end says so.
struct PatternLearner::Running {
    std::mutex mutex;
    std::condition_variable ended;
    int running = 0; // tasks
};

namespace {
struct Finished {
    std::function<void()> signal;
    ~Finished() { signal(); }
};
} // namespace

PatternLearner::PatternLearner(Services& services, QObject* parent)
    : QObject(parent), m_services(services), m_running(std::make_shared<Running>()) {}

PatternLearner::~PatternLearner() {
    m_stop.request_stop();
    for (auto& [number, check] : m_checks)
        check.stop.request_stop();
    std::unique_lock lock(m_running->mutex);
    m_running->ended.wait(lock, [this] { return m_running->running == 0; });
}

void PatternLearner::whenReady(std::function<void(const Restorer&)> then) {
    if (m_restorer) {
        then(*m_restorer);
        return;
    }
    m_waiting.append(std::move(then));
    if (m_busy)
        return; // reading or learning already
    m_busy = true;
    // What an earlier run kept is read first, off this thread (it asks the template server whether its
    // texts are still the same); only when it does not hold are the tools run again.
    const QString file = learntPatternsFile();
    m_stop = BackgroundWork::current().start(BackgroundWork::Lane::Action, [this, file, finished = runningNow()] {
        auto kept = std::make_shared<std::optional<Restorer>>(loadLearnt(file, m_services));
        if (currentStopToken().stop_requested())
            return;
        QMetaObject::invokeMethod(this, [this, kept, file] {
            if (*kept) {
                addReaders(**kept);
                deliver(std::make_shared<Restorer>(std::move(**kept)));
                return;
            }
            learnNow(file);
        });
    });
}

std::shared_ptr<void> PatternLearner::runningNow() {
    {
        const std::lock_guard lock(m_running->mutex);
        ++m_running->running;
    }
    // The task's end, run or dropped, says the windows are free to go.
    auto finished = std::make_shared<Finished>();
    finished->signal = [running = m_running] {
        const std::lock_guard lock(running->mutex);
        --running->running;
        running->ended.notify_all();
    };
    return finished;
}

void PatternLearner::learnNow(const QString& file) {
    m_probes = makeProbes(m_services);
    ToolProbes* probes = m_probes.get();
    m_stop = BackgroundWork::current().start(BackgroundWork::Lane::Action, [this, probes, file, finished = runningNow()] {
        auto learnt = std::make_shared<Restorer>(learn(*probes, nullptr));
        if (currentStopToken().stop_requested())
            return;
        keepLearnt(file, *learnt, probes->services);
        addReaders(*learnt);
        QMetaObject::invokeMethod(this, [this, learnt] {
            m_probes.reset();
            deliver(learnt);
        });
    });
}

void PatternLearner::check(Restored restored, const QString& snippet, std::function<void(const Restored&)> then) {
    FormState opening;
    std::unique_ptr<ToolWindow> window = checkWindow(m_services, restored, &opening);
    if (!window) {
        then(restored);
        return;
    }
    // The window is made and goes on this thread; the worker only runs its main action on a form.
    const quint64 number = ++m_lastCheck;
    ToolWindow* w = window.get();
    const FormState form = w->formState();
    Check& running = m_checks[number];
    running.window = std::move(window);
    running.stop = BackgroundWork::current().start(
        BackgroundWork::Lane::Action,
        [this, w, form, opening, restored, snippet, number, then = std::move(then), finished = runningNow()]() mutable {
            auto wrong = std::make_shared<std::optional<QStringList>>(checkOn(*w, form, opening, restored, snippet));
            if (currentStopToken().stop_requested())
                return;
            QMetaObject::invokeMethod(this, [this, wrong, restored = std::move(restored), number, then = std::move(then)]() mutable {
                m_checks.erase(number);
                if (*wrong)
                    leaveEmpty(restored, **wrong);
                then(restored);
            });
        });
}

void PatternLearner::deliver(const std::shared_ptr<Restorer>& learnt) {
    m_busy = false;
    const QList<std::function<void(const Restorer&)>> waiting = std::exchange(m_waiting, {});
    for (const auto& then : waiting)
        then(*learnt);
    // Learnt without some templates: the next restore learns again, the network may be back.
    if (learnt->incomplete().isEmpty())
        m_restorer = std::make_unique<Restorer>(std::move(*learnt));
}

} // namespace vorlik::history
