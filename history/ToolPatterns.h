#pragma once

#include "history/Restore.h"

#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <stop_token>
#include <utility>

namespace vorlik {
class Services;
}

namespace vorlik::history {

// The patterns of every tool of the tool table, made by running each tool's main action on its own
// form (its templates come through `services`, the remote ones too). Tools whose snippet does not
// give the typed values back are listed in `notRestorable` with the reason.
//
// With a `cacheFile`, what was learnt is kept there and read back instead of learning again while this
// program, its own templates and every text the template server gave for it are the same (the server's
// texts are fetched again to tell); a file that does not hold is ignored and written anew. `learnt` says
// whether this call learnt.
Restorer restorerForTools(Services& services, QList<std::pair<QString, QString>>* notRestorable = nullptr,
                          const QString& cacheFile = {}, bool* learnt = nullptr);
// Beside the history: where the command line and the window keep what they learnt.
QString learntPatternsFile();

struct ToolProbes;

// The same learnt off the UI thread, for the window (kept in learntPatternsFile() as the command line keeps it): the tool windows whose main actions are run are made
// on this thread, the runs (and the template fetches, which may be slow or fail on a bad network) go to a
// worker of BackgroundWork, so that the first restore of a session never freezes a window.
class PatternLearner : public QObject {
public:
    explicit PatternLearner(Services& services, QObject* parent = nullptr);
    // Stops the learning and waits for the worker, which uses the tool windows this object owns.
    ~PatternLearner() override;

    // Calls `then` with the patterns: at once when they are learnt, otherwise on this thread once they are
    // (the learning starts at the first call).
    void whenReady(std::function<void(const Restorer&)> then);
    bool ready() const { return m_restorer != nullptr; }

private:
    std::shared_ptr<void> runningNow();
    void learnNow(const QString& file);
    void deliver(const std::shared_ptr<Restorer>& learnt);

    struct Running;
    Services& m_services;
    std::unique_ptr<ToolProbes> m_probes;
    std::unique_ptr<Restorer> m_restorer;
    std::shared_ptr<Running> m_running;
    std::stop_source m_stop;
    QList<std::function<void(const Restorer&)>> m_waiting;
    bool m_busy = false;
};

} // namespace vorlik::history
