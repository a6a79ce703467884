#pragma once

#include "framework/Services.h"

#include <QHash>
#include <QStringList>

namespace vorlik::fakes {

// Services with canned answers: remote texts by path, pages by address, a fixed clock.
class FakeServices : public Services {
public:
    QString remoteText(const QString& path) override {
        requested.append(path);
        return remoteTexts.value(path);
    }
    QByteArray httpGet(const QString& address) override {
        requested.append(address);
        return pages.value(address);
    }
    Fetched fetch(const QString& address) override {
        requested.append(address);
        Fetched f;
        if (const auto page = pages.find(address); page != pages.end())
            f = {statuses.value(address, 200), *page};
        return f;
    }
    QByteArray comHttpGet(const QString& address) override {
        requested.append(address);
        return pages.value(address);
    }
    std::uint32_t tickCount() const override { return tick; }
    QDateTime now() const override { return clock.isValid() ? clock : Services::now(); }

    QHash<QString, QString> remoteTexts;
    QHash<QString, QByteArray> pages;
    QHash<QString, int> statuses; // of fetch(); 200 for a page not listed here
    QStringList requested;
    std::uint32_t tick = 12345;
    QDateTime clock;
};

} // namespace vorlik::fakes
