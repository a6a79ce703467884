#pragma once

#include "framework/Services.h"

#include <QHash>
#include <QMutex>
#include <QStringList>

namespace vorlik::fakes {

// Services with canned answers: remote texts by path, pages by address, a fixed clock. The answers are
// set before use; the record of what was asked may grow from several worker threads at once.
class FakeServices : public Services {
public:
    QString remoteText(const QString& path) override {
        record(path);
        return remoteTexts.value(path);
    }
    QByteArray httpGet(const QString& address) override {
        record(address);
        return pages.value(address);
    }
    Fetched fetch(const QString& address) override {
        record(address);
        Fetched f;
        if (const auto page = pages.find(address); page != pages.end())
            f = {statuses.value(address, 200), *page};
        return f;
    }
    QByteArray comHttpGet(const QString& address) override {
        record(address);
        return pages.value(address);
    }
    std::uint32_t tickCount() const override { return tick; }
    QDateTime now() const override { return clock.isValid() ? clock : Services::now(); }

    QHash<QString, QString> remoteTexts;
    QHash<QString, QByteArray> pages;
    QHash<QString, int> statuses; // of fetch(); 200 for a page not listed here
    // What was asked, oldest first.
    QStringList requested() const {
        const QMutexLocker lock(&m_mutex);
        return m_requested;
    }
    std::uint32_t tick = 12345;
    QDateTime clock;

private:
    void record(const QString& what) {
        const QMutexLocker lock(&m_mutex);
        m_requested.append(what);
    }
    mutable QMutex m_mutex;
    QStringList m_requested;
};

} // namespace vorlik::fakes
