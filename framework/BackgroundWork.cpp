#include "framework/BackgroundWork.h"

#include <algorithm>

namespace vorlik {
namespace {

thread_local std::stop_token t_stop;

std::mutex& ownersMutex() {
    static std::mutex mutex;
    return mutex;
}
BackgroundWork*& innermost() {
    static BackgroundWork* owner = nullptr;
    return owner;
}

} // namespace

std::stop_token currentStopToken() {
    return t_stop;
}

StopTokenScope::StopTokenScope(std::stop_token token) : m_previous(std::exchange(t_stop, std::move(token))) {}

StopTokenScope::~StopTokenScope() {
    t_stop = std::move(m_previous);
}

BackgroundWork::BackgroundWork() {
    // A seller starts one generation at a time per window; a few windows may fetch at once.
    m_actions.setMaxThreadCount(4);
    // Previews are superseded at every keystroke and cancelled then; two threads keep one fresh
    // load going while a cancelled one winds down.
    m_previews.setMaxThreadCount(2);
    std::lock_guard lock(ownersMutex());
    m_outer = std::exchange(innermost(), this);
}

BackgroundWork::~BackgroundWork() {
    shutdown();
    std::lock_guard lock(ownersMutex());
    for (BackgroundWork** link = &innermost(); *link; link = &(*link)->m_outer) {
        if (*link == this) {
            *link = m_outer;
            break;
        }
    }
}

BackgroundWork& BackgroundWork::current() {
    {
        std::lock_guard lock(ownersMutex());
        if (innermost())
            return *innermost();
    }
    // Never destroyed: at the end of the process there is nothing left to wait for.
    static auto* fallback = new BackgroundWork;
    return *fallback;
}

std::stop_source BackgroundWork::start(Lane lane, std::function<void()> task) {
    std::stop_source source;
    {
        std::lock_guard lock(m_mutex);
        if (m_closed) {
            source.request_stop();
            return source;
        }
        m_live.push_back(source);
    }
    pool(lane).start([this, source, task = std::move(task)] {
        if (!source.stop_requested()) {
            StopTokenScope scope(source.get_token());
            task();
        }
        std::lock_guard lock(m_mutex);
        if (const auto it = std::find(m_live.begin(), m_live.end(), source); it != m_live.end())
            m_live.erase(it);
    });
    return source;
}

void BackgroundWork::shutdown() {
    {
        std::lock_guard lock(m_mutex);
        m_closed = true;
        for (std::stop_source& source : m_live)
            source.request_stop();
    }
    // Tasks that never started would otherwise stay listed.
    for (QThreadPool* lanePool : {&m_actions, &m_previews}) {
        lanePool->clear();
        lanePool->waitForDone();
    }
    std::lock_guard lock(m_mutex);
    m_live.clear();
}

void BackgroundWork::waitForDone() {
    m_actions.waitForDone();
    m_previews.waitForDone();
}

int BackgroundWork::pending() const {
    std::lock_guard lock(m_mutex);
    return int(m_live.size());
}

} // namespace vorlik
