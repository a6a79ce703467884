#pragma once

#include <QThreadPool>

#include <functional>
#include <mutex>
#include <stop_token>
#include <vector>

namespace vorlik {

// The owner of all work that runs off the UI thread. Work captures the services by reference, so the
// owner must go before them: the programs create one right after their services, and its destructor
// cancels every task, drops those that have not started and waits for those that are running.
//
// Two lanes, so that what a seller starts (a generation) never waits behind previews that are
// reloaded at every keystroke.
//
// Each task runs with a stop token (currentStopToken() on its thread) that the network layer honours:
// a cancelled fetch ends within about a second instead of holding its thread to its time bound.
class BackgroundWork {
public:
    enum class Lane { Action, Preview };

    BackgroundWork();
    ~BackgroundWork();
    BackgroundWork(const BackgroundWork&) = delete;
    BackgroundWork& operator=(const BackgroundWork&) = delete;

    // The owner created last of those alive. Code that has none in reach (a window started outside
    // the programs) gets one that lives until the process ends.
    static BackgroundWork& current();

    // Queues `task` on a worker of `lane`. Requesting stop on the returned source cancels it: a task
    // not yet started is skipped, a running one sees its token stop.
    std::stop_source start(Lane lane, std::function<void()> task);

    // Cancels everything and waits until no task runs; no new task starts afterwards.
    void shutdown();
    // Waits until every task queued so far has ended (tests).
    void waitForDone();
    // Tasks queued or running.
    int pending() const;

private:
    QThreadPool& pool(Lane lane) { return lane == Lane::Action ? m_actions : m_previews; }

    QThreadPool m_actions;
    QThreadPool m_previews;
    mutable std::mutex m_mutex;
    std::vector<std::stop_source> m_live;
    bool m_closed = false;
    BackgroundWork* m_outer = nullptr;
};

// The stop token of the background task that runs on this thread; one that never stops elsewhere.
std::stop_token currentStopToken();

// Makes `token` the current stop token of this thread for as long as it lives.
class StopTokenScope {
public:
    explicit StopTokenScope(std::stop_token token);
    ~StopTokenScope();
    StopTokenScope(const StopTokenScope&) = delete;
    StopTokenScope& operator=(const StopTokenScope&) = delete;

private:
    std::stop_token m_previous;
};

} // namespace vorlik
