#include "history/ToolPatterns.h"

#include "app/ToolLauncher.h"
#include "framework/Services.h"
#include "framework/ui/ToolWindow.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

#include <QHash>
#include <QMutex>

#include <memory>

namespace vorlik::history {
namespace {

// The boxes a seller types into; labels and read-only boxes show what the window worked out.
bool typedInto(const ToolWindow& window, const QString& name) {
    for (const QWidget* w : window.findChildren<const QWidget*>(name)) {
        if (auto* e = qobject_cast<const QLineEdit*>(w))
            return !e->isReadOnly() && !qobject_cast<const QComboBox*>(w->parentWidget());
        if (auto* p = qobject_cast<const QPlainTextEdit*>(w))
            return !p->isReadOnly();
        if (auto* t = qobject_cast<const QTextEdit*>(w))
            return !t->isReadOnly();
    }
    return false;
}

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
        if (it == m_texts.end())
            it = m_texts.insert(path, m_inner.remoteText(path));
        return *it;
    }
    QByteArray httpGet(const QString&) override { return {}; }
    Fetched fetch(const QString&) override { return {}; }
    QByteArray comHttpGet(const QString&) override { return {}; }
    std::uint32_t tickCount() const override { return m_inner.tickCount() + 7919u * ++m_draws; }
    QDateTime now() const override { return m_inner.now(); }

private:
    Services& m_inner;
    QMutex m_mutex;
    QHash<QString, QString> m_texts;
    mutable std::uint32_t m_draws = 0;
};

// Tools that write files instead of copying a snippet: running them to learn a pattern would overwrite
// what they wrote for the seller, and they leave nothing to restore.
const QStringList kWriteFiles = {QStringLiteral("代码预览器"), QStringLiteral("一键下载主图")};

} // namespace

Restorer restorerForTools(Services& services, QList<std::pair<QString, QString>>* notRestorable) {
    Restorer restorer;
    ProbeServices probeServices(services);
    for (const app::ToolEntry& entry : app::toolTable()) {
        if (!entry.factory)
            continue;
        if (kWriteFiles.contains(entry.caption.toString())) {
            if (notRestorable)
                notRestorable->append({entry.caption.toString(), QStringLiteral("写文件，不复制代码")});
            continue;
        }
        const std::unique_ptr<ToolWindow> window(entry.factory(probeServices));
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        ToolProbe probe;
        probe.tool = entry.caption.toString();
        if (!window->actionButtons().isEmpty())
            probe.button = window->actionButtons().first()->objectName();
        probe.initial = window->formState();
        for (const QString& name : probe.initial.names())
            if (typedInto(*window, name))
                probe.typed.append(name);
        ToolWindow* w = window.get();
        probe.generate = [w](const FormState& state) { return w->generate(state); };
        QString whyNot;
        const QList<Pattern> patterns = probeTool(probe, &whyNot);
        for (const Pattern& p : patterns)
            restorer.add(p);
        if (patterns.isEmpty() && notRestorable)
            notRestorable->append({probe.tool, whyNot});
    }
    return restorer;
}

} // namespace vorlik::history
