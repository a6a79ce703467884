#include "history/ToolPatterns.h"

#include "framework/BackgroundWork.h"
#include "framework/Services.h"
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

// The key holds while this program and its templates are the same and the template server gives every text
// the patterns were learnt from as it gave it then.
bool keyHolds(const QJsonObject& key, Services& services) {
    const QJsonObject program = programKey();
    for (auto it = program.begin(); it != program.end(); ++it)
        if (key.value(it.key()) != it.value())
            return false;
    const QJsonObject remote = key.value(u"remote"_qs).toObject();
    for (auto it = remote.begin(); it != remote.end(); ++it)
        if (sha256(services.remoteText(it.key()).toUtf8()) != it.value().toString())
            return false;
    return true;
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

std::optional<Restorer> loadLearnt(const QString& file, Services& services) {
    if (file.isEmpty() || QFileInfo(file).isSymLink())
        return std::nullopt;
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly) || f.size() > (qint64(64) << 20))
        return std::nullopt;
    return Restorer::load(f.readAll(), [&](const QJsonObject& key) { return keyHolds(key, services); });
}

// Written whole or not at all; a file that cannot be written costs the next call a learning, nothing more.
void keepLearnt(const QString& file, const Restorer& restorer, ProbeServices& probed) {
    if (file.isEmpty() || !restorer.incomplete().isEmpty() || QFileInfo(file).isSymLink())
        return;
    QDir().mkpath(QFileInfo(file).absolutePath());
    QSaveFile out(file);
    if (out.open(QIODevice::WriteOnly)) {
        out.write(restorer.save(keyOf(probed)));
        out.commit();
    }
}

} // namespace

QString learntPatternsFile() {
    return QFileInfo(Store::defaultPath()).absolutePath() + QStringLiteral("/restore-patterns.json");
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

// Whether the worker still runs: its task holds a Finished, whose end says so.
struct PatternLearner::Running {
    std::mutex mutex;
    std::condition_variable ended;
    bool running = false;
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
    std::unique_lock lock(m_running->mutex);
    m_running->ended.wait(lock, [this] { return !m_running->running; });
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
        m_running->running = true;
    }
    // The task's end, run or dropped, says the windows are free to go.
    auto finished = std::make_shared<Finished>();
    finished->signal = [running = m_running] {
        const std::lock_guard lock(running->mutex);
        running->running = false;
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
