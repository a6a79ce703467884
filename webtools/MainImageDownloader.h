#pragma once

#include "framework/FormState.h"
#include "framework/Outcome.h"

#include <QList>
#include <QStringList>

#include <functional>
#include <optional>
#include <stop_token>

namespace vorlik {
class Services;
}

namespace vorlik::webtools {

// Saves the main pictures and the colour (variant) pictures of one item page of six marketplaces as
// JPEG files in a folder (the desktop in the window). Each marketplace has its own markers in the page
// and its own rewrite from a thumbnail address to the address of the large picture.
//
// Today's Taobao, Tmall and 1688 pages carry none of those markers: their item is JSON inside the page
// (MainImageDownloaderPage.h). From such a page the tool saves, as the seller chooses, the main
// pictures, the variant pictures under their names, the detail pictures of the description and the
// main video, into a folder of the item's own; a file that is there already is never overwritten.
class MainImageDownloader {
public:
    static inline const QString kAddress = QStringLiteral("主图宝贝地址编辑框");
    static inline const QString kStatus = QStringLiteral("主图透明标签");
    static inline const QString kBusy = QStringLiteral("正在下载中...");
    static inline const QString kDone = QStringLiteral("下载完毕！");
    // More item addresses, one a line, done after the one in the address box.
    static inline const QString kMoreAddresses = QStringLiteral("批量宝贝地址编辑框");
    // What to save from a page of today's shape; a form without these boxes takes main and variant
    // pictures.
    static inline const QString kMain = QStringLiteral("下载主图选择框");
    static inline const QString kSku = QStringLiteral("下载SKU图选择框");
    static inline const QString kDetail = QStringLiteral("下载详情图选择框");
    static inline const QString kVideo = QStringLiteral("下载视频选择框");
    static inline const QString kJpeg = QStringLiteral("转存JPEG选择框");
    static inline const QString kCheckPage = QStringLiteral("页面需要登录或验证，请先在浏览器里打开这个宝贝再试");

    enum class Kind { Main, Sku, Detail, Video };
    static constexpr int kKinds = 4;
    static QString kindName(Kind kind); // 主图, SKU图, 详情图, 视频
    struct Kinds {
        bool main = true, sku = true, detail = false, video = false;
        bool any() const { return main || sku || detail || video; }
        bool has(Kind kind) const;
    };
    static Kinds kindsOf(const FormState& form);
    // The address box's address as typed, then each line of the list box that holds more than blanks.
    static QStringList addressesOf(const FormState& form);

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

    // Called from the fetching workers after each file of one item, one call at a time: how many are
    // done, of how many.
    using Progress = std::function<void(int done, int total)>;
    // The same by kind, for pages of today's shape: item `item` (from 1) of `items`, `done` of `total`
    // files of `kind`.
    struct KindProgress {
        int item = 1, items = 1;
        Kind kind = Kind::Main;
        int done = 0, total = 0;
    };
    using KindReport = std::function<void(const KindProgress&)>;

    // A downloaded answer as a picture: the bytes to write and the file's extension; nothing when the
    // answer is no picture. `toJpeg`: WebP (and what else the reader can decode) is written as JPEG.
    struct Picture {
        QByteArray bytes;
        QString extension;
    };
    using PictureReader = std::function<std::optional<Picture>(const QByteArray& body, bool toJpeg)>;
    // Without a decoder: a picture is what starts like a JPEG, PNG, GIF, WebP, BMP or AVIF file.
    static std::optional<Picture> pictureBySignature(const QByteArray& body, bool toJpeg);

    // One download in the shape of a fetching tool: check() is the form checks, run() the page, every
    // picture a few at a time per host (on workers beside the calling task) and the files in `folder`.
    struct Job;

    // A file in the folder after a download: written now, or found there with the same bytes.
    struct SavedFile {
        QString path;
        Kind kind = Kind::Main;
        QString source;
        bool alreadyThere = false;
    };
    struct Report {
        Outcome outcome;
        QList<SavedFile> files;
    };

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

    // The folder of an item of today's shape: "<id>_<title>", both made safe names.
    static QString itemFolderName(const QString& id, const QString& title);

private:
    QList<Profile> m_profiles;
};

struct MainImageDownloader::Job {
    MainImageDownloader tool;
    QString folder;
    Progress progress;
    int parallel = 4; // at a time per host
    PictureReader reader; // empty: pictureBySignature
    KindReport kindProgress;
    std::stop_token cancel;                     // the seller's cancel, beside the task's own stop token
    QString relativeScheme = QStringLiteral("https"); // for addresses written "//host/…" in the page's data

    std::optional<Outcome> check(const FormState& form) const { return tool.check(form); }
    // For a form that check() let through. The pictures stop being fetched when the calling task is
    // cancelled (its stop token), as the page fetch does, or when `cancel` is stopped.
    Outcome run(const FormState& form, Services& services) const { return report(form, services).outcome; }
    // The same, with every file the download left in its folders.
    Report report(const FormState& form, Services& services) const;
};

} // namespace vorlik::webtools
