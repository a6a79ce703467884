#pragma once

#include "history/Restore.h"

#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <stop_token>
#include <utility>

namespace vorlik {
class Services;
class ToolWindow;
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

// A snippet read back with what `cacheFile` keeps, learning first (and keeping it) when that does not hold,
// settled by `settle` (the history's word on ties) and then checked (checkRestored). What is kept is read
// only as far as the snippet needs: the patterns it may match, and of the template server's texts only
// those the matched pattern was learnt from; a snippet that matches nothing is said so only once every
// kept text has been asked for again.
std::optional<Restored> restoreSnippet(Services& services, const QString& snippet, QString* error,
                                       const QString& cacheFile, const std::function<void(Restored&)>& settle = {},
                                       bool* learnt = nullptr);

// Whether what was read makes the snippet again: the values are entered into a hidden window of the
// tool, its main action run on that form (nothing is copied or kept), and the boxes whose values do not
// give the snippet back are emptied in `values` and named in `unreproduced`. False where it cannot be told:
// a tool that reads shop pages or its own import, boxes to be typed again, a tool that made nothing.
bool checkRestored(Services& services, Restored& restored, const QString& snippet);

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

    // checkRestored off this thread (the tool's template may have to be fetched): `then` gets `restored`
    // as checked, on this thread.
    void check(Restored restored, const QString& snippet, std::function<void(const Restored&)> then);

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
    struct Check {
        std::unique_ptr<ToolWindow> window; // hidden, with what was read entered
        std::stop_source stop;
    };
    std::map<quint64, Check> m_checks; // running, by number
    quint64 m_lastCheck = 0;
    QList<std::function<void(const Restorer&)>> m_waiting;
    bool m_busy = false;
};

} // namespace vorlik::history
