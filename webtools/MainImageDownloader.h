#pragma once

#include "framework/FormState.h"
#include "framework/Outcome.h"

#include <QList>
#include <QStringList>

#include <functional>
#include <optional>

namespace vorlik {
class Services;
}

namespace vorlik::webtools {

// Saves the main pictures and the colour (variant) pictures of one item page of six marketplaces as
// JPEG files in a folder (the desktop in the window). Each marketplace has its own markers in the page
// and its own rewrite from a thumbnail address to the address of the large picture.
class MainImageDownloader {
public:
    static inline const QString kAddress = QStringLiteral("主图宝贝地址编辑框");
    static inline const QString kStatus = QStringLiteral("主图透明标签");
    static inline const QString kBusy = QStringLiteral("正在下载中...");
    static inline const QString kDone = QStringLiteral("下载完毕！");

    // Where the pictures of one list are cut from.
    struct ImageList {
        QString blockLeft, blockRight; // empty: the whole page
        QString find, replaceWith;     // rewrite of the block before collecting; empty find: none
        QString left, right;           // markers around each address
        QString filePrefix;
    };
    struct Profile {
        QString name;
        QString host; // recognition marker: occurs in the item page's address
        QString idLeft, idRight;
        ImageList main;
        std::optional<ImageList> colour;
        QString title; // caption of the closing message
    };
    // The item-page hosts, in the order they are tested.
    struct Hosts {
        QString tmall, taobao, jd, yhd, dangdang, alibaba;
    };
    static Hosts configuredHosts();

    explicit MainImageDownloader(Hosts hosts = configuredHosts());

    // The first profile whose host occurs in `address` (letter case counts), or none.
    const Profile* recognise(const QString& address) const;

    // The form checks alone: a refusal, or nothing when the download may start.
    std::optional<Outcome> check(const FormState& form) const;

    // Called from the fetching workers after each picture, one call at a time: how many are done, of how many.
    using Progress = std::function<void(int done, int total)>;

    // One download in the shape of a fetching tool: check() is the form checks, run() the page, every
    // picture a few at a time (on workers of BackgroundWork::current()) and the files in `folder`.
    struct Job;

    // check(), then run(); blocks meanwhile.
    Outcome download(const FormState& form, Services& services, const QString& folder, const Progress& progress = {},
                     int parallel = 4) const;

    // The addresses of one list in `page`, absolute ("//host/…" gets "http:"), in page order.
    static QStringList addresses(const ImageList& list, const QString& page);

    // The identifier as a safe part of a file name: no path separators, no "..", no control characters
    // nor characters Windows refuses in names, and short enough to keep the whole name under 255 bytes.
    static QString cleanIdentifier(const QString& id);

    // prefix + id + "_0" + number + ".jpg": _01 … _09, _010, _011 …
    static QString fileName(const QString& prefix, const QString& id, int number);

private:
    QList<Profile> m_profiles;
};

struct MainImageDownloader::Job {
    MainImageDownloader tool;
    QString folder;
    Progress progress;
    int parallel = 4;

    std::optional<Outcome> check(const FormState& form) const { return tool.check(form); }
    // For a form that check() let through. The pictures stop being fetched when the calling task is
    // cancelled (its stop token), as the page fetch does.
    Outcome run(const FormState& form, Services& services) const;
};

} // namespace vorlik::webtools
