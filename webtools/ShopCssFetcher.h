#pragma once

#include "framework/FormState.h"
#include "framework/Outcome.h"

#include <QByteArray>
#include <optional>

namespace vorlik {
class Services;
}

namespace vorlik::webtools {

// Reads a Taobao or Tmall shop's home page: which shop edition and decoration template it uses, and
// its own style sheet (the navigation CSS, or the whole custom CSS where the shop may write one),
// freed of the page-scoping selectors, for the seller to reuse in their own decoration code.
class ShopCssFetcher {
public:
    static inline const QString kAddress = QStringLiteral("获取CSS店铺地址1");
    static inline const QString kResult = QStringLiteral("编辑框CSS代码");
    static inline const QString kEdition = QStringLiteral("旺铺版本标签");
    static inline const QString kTemplateCaption = QStringLiteral("模板或权限标签");
    static inline const QString kTemplate = QStringLiteral("店铺设计标签");

    struct Hosts {
        QString pictureServer; // scheme and host of the marketplace's picture server
        QString tmallMarker;   // the Tmall domain as Tmall shop pages write it
    };
    static Hosts configuredHosts();

    explicit ShopCssFetcher(Hosts hosts = configuredHosts());

    // The form check alone: a refusal, or nothing when the fetch may start.
    std::optional<Outcome> check(const FormState& form) const;

    // Both fetches and the reading, for a form that check() let through; blocks while fetching.
    Outcome run(const FormState& form, Services& services) const;

    // The check, then run().
    Outcome fetch(const FormState& form, Services& services) const;

private:
    QString host() const;

    Hosts m_hosts;
};

} // namespace vorlik::webtools
