#include "webtools/MainImageDownloader.h"

#include "framework/BackgroundWork.h"
#include "framework/Fetching.h"
#include "framework/Gbk.h"
#include "framework/Services.h"
#include "framework/Text.h"
#include "vorlik/BuildConfig.h"
#include "webtools/MainImageDownloaderPage.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSet>
#include <QTemporaryFile>
#include <QThreadPool>
#include <QUrl>

#include <algorithm>
#include <array>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

namespace vorlik::webtools {
namespace {

using Kind = MainImageDownloader::Kind;

// Room left for the identifier in a name of at most 255 bytes (UTF-8): the longest prefix
// ("一号店颜色主图", 21 bytes), "_0", ten digits and ".jpg" leave well over 200.
constexpr qsizetype kMaxIdentifierBytes = 200;
// Folder and variant names: well inside 255 bytes with the numbers and extensions added to them.
constexpr qsizetype kMaxIdBytes = 40;
constexpr qsizetype kMaxTitleBytes = 150;
constexpr qsizetype kMaxVariantBytes = 150;
// Failed files named one by one in the closing message; more are counted.
constexpr int kNamedFailures = 10;

int kindIndex(Kind kind) {
    return int(kind);
}

// The helpers that fetch pictures beside the download's own task. They have a pool of their own so
// that a download with many pictures never holds up the workers that the other tool windows start
// their work on; the download's task waits for each helper's picture before it returns.
QThreadPool& helperPool() {
    static auto* pool = [] {
        auto* p = new QThreadPool; // lives to the end of the process: nothing is left to wait for then
        p->setMaxThreadCount(12);
        p->setExpiryTimeout(10000);
        return p;
    }();
    return *pool;
}

struct Task {
    QString address;
    QString target; // overwriting: the file; keeping: the folder's path and the name without extension
    Kind kind = Kind::Main;
    bool picture = true;
};

enum class Result { Waiting, Saved, Same, NotFetched, NotWritten, Cancelled };

// The files of one download, shared by the task that runs it and the helpers it starts.
struct Batch {
    QList<Task> tasks;
    std::vector<Result> results;
    std::vector<QString> paths; // by task: the file it left
    // Overwriting is the old pages' rule (the files of a second run replace those of the first); pages
    // of today's shape keep what is there and check that an answer is a picture.
    bool keep = false;
    bool toJpeg = false;
    MainImageDownloader::PictureReader reader;
    Services* services = nullptr;
    MainImageDownloader::Progress progress;
    MainImageDownloader::KindReport kindProgress;
    int item = 1, items = 1;
    int perHost = 4;
    std::stop_token stop;

    std::mutex lock;
    std::condition_variable_any changed; // a file was done, or one was put back for a retry
    std::deque<int> pending;
    std::vector<int> attempts;
    std::vector<QString> hosts;
    QHash<QString, int> busyByHost;
    QSet<QString> reserved; // names taken in this download
    int busy = 0, done = 0;
    std::array<int, MainImageDownloader::kKinds> kindTotal{}, kindDone{};

    void plan(QList<Task> list) {
        tasks = std::move(list);
        const size_t n = size_t(tasks.size());
        results.assign(n, Result::Waiting);
        paths.assign(n, QString());
        attempts.assign(n, 0);
        hosts.resize(n);
        for (int i = 0; i < int(n); ++i) {
            hosts[size_t(i)] = QUrl(tasks[i].address).host().toLower();
            pending.push_back(i);
            ++kindTotal[size_t(kindIndex(tasks[i].kind))];
        }
    }

    // The first waiting file whose host has room; -1 when none has.
    int take() {
        for (auto it = pending.begin(); it != pending.end(); ++it) {
            if (busyByHost.value(hosts[size_t(*it)]) < perHost) {
                const int i = *it;
                pending.erase(it);
                return i;
            }
        }
        return -1;
    }

    // Fetches and writes files until none is left or the download is cancelled.
    void work() {
        const StopTokenScope scope(stop);
        std::unique_lock hold(lock);
        for (;;) {
            int i = -1;
            changed.wait(hold, stop, [&] { return (pending.empty() && busy == 0) || (i = take()) >= 0; });
            if (i < 0)
                return; // all done, or cancelled
            ++busy;
            ++busyByHost[hosts[size_t(i)]];
            hold.unlock();
            const Services::Fetched answer = services->fetch(tasks[i].address);
            hold.lock();
            // The host's turn ends with its answer: another file of it is fetched while this one is
            // checked and written.
            --busyByHost[hosts[size_t(i)]];
            changed.notify_all();
            hold.unlock();
            QString path;
            Result r = write(tasks[i], answer, &path);
            hold.lock();
            --busy;
            if (r == Result::NotFetched && stop.stop_requested())
                r = Result::Cancelled;
            if (r == Result::NotFetched && attempts[size_t(i)]++ == 0) {
                pending.push_back(i); // once more, after the others
            } else {
                results[size_t(i)] = r;
                paths[size_t(i)] = path;
                ++done;
                const size_t k = size_t(kindIndex(tasks[i].kind));
                ++kindDone[k];
                if (progress)
                    progress(done, int(tasks.size()));
                if (kindProgress)
                    kindProgress({item, items, tasks[i].kind, kindDone[k], kindTotal[k]});
            }
            changed.notify_all();
        }
    }

    Result write(const Task& task, const Services::Fetched& answer, QString* path) {
        // An error page or an empty answer is no picture: it must not land on the desktop as one.
        if (!answer.succeeded() || answer.body.isEmpty())
            return Result::NotFetched;
        if (!keep) {
            *path = task.target;
            QSaveFile file(task.target);
            const bool stored =
                file.open(QIODevice::WriteOnly) && file.write(answer.body) == answer.body.size() && file.commit();
            return stored ? Result::Saved : Result::NotWritten;
        }
        MainImageDownloader::Picture content{answer.body, QStringLiteral("mp4")};
        if (task.picture) {
            std::optional<MainImageDownloader::Picture> picture =
                reader ? reader(answer.body, toJpeg) : MainImageDownloader::pictureBySignature(answer.body, toJpeg);
            if (!picture)
                return Result::NotFetched; // a page of text, a placeholder: retried, then named as failed
            content = *std::move(picture);
        }
        return keepWrite(task.target, content, path);
    }

    // Writes under the first free name: the planned one, then "name (2)", "name (3)" … A file that is
    // there with the same bytes is the file itself; any other is never replaced. The bytes go to a
    // temporary file first, renamed when complete, so a cancel or a failure leaves no half-written file.
    Result keepWrite(const QString& target, const MainImageDownloader::Picture& content, QString* path) {
        const QFileInfo planned(target);
        const QDir folder = planned.dir();
        QString name;
        {
            const std::lock_guard hold(lock);
            for (int n = 1; n < 1000 && name.isEmpty(); ++n) {
                const QString candidate = folder.filePath(
                    planned.fileName() + (n == 1 ? QString() : QStringLiteral(" (%1)").arg(n)) + u'.' +
                    content.extension);
                if (reserved.contains(candidate))
                    continue;
                const QFileInfo there(candidate);
                if (there.exists() || there.isSymLink()) {
                    if (there.isFile() && !there.isSymLink() && there.size() == content.bytes.size()) {
                        QFile old(candidate);
                        if (old.open(QIODevice::ReadOnly) && old.readAll() == content.bytes) {
                            *path = candidate;
                            return Result::Same;
                        }
                    }
                    continue;
                }
                reserved.insert(candidate);
                name = candidate;
            }
        }
        // Only names made safe reach here; this holds whatever a name turns out to be.
        if (name.isEmpty() || QFileInfo(name).absolutePath() != QFileInfo(folder.path()).absoluteFilePath())
            return Result::NotWritten;
        QTemporaryFile part(folder.filePath(QStringLiteral(".vorlik-XXXXXX.part")));
        if (!part.open() || part.write(content.bytes) != content.bytes.size() || !part.flush())
            return Result::NotWritten;
        if (stop.stop_requested())
            return Result::Cancelled; // the part goes with `part`
        if (!part.rename(name))
            return Result::NotWritten;
        part.setAutoRemove(false);
        *path = name;
        return Result::Saved;
    }

    // Runs the batch on this thread and helpers; returns when every file is done or the download stops.
    void run(int helpersWanted, const std::shared_ptr<Batch>& self) {
        const int helpers = std::min(helpersWanted, int(tasks.size()) - 1);
        for (int t = 0; t < helpers; ++t)
            helperPool().start([self] { self->work(); });
        work();
        std::unique_lock hold(lock);
        // Cancelled: what the helpers are fetching ends within a second (the stop token), then they go.
        changed.wait(hold, [&] { return busy == 0; });
        for (Result& r : results)
            if (r == Result::Waiting)
                r = Result::Cancelled;
    }
};

// The stop token of the calling task and the seller's cancel in one.
class Cancel {
public:
    Cancel(std::stop_token task, std::stop_token seller)
        : m_onTask(task, Stopper{&m_source}), m_onSeller(seller, Stopper{&m_source}) {}
    std::stop_token token() const { return m_source.get_token(); }
    bool stopped() const { return m_source.stop_requested(); }

private:
    struct Stopper {
        std::stop_source* source;
        void operator()() const { source->request_stop(); }
    };
    std::stop_source m_source;
    std::stop_callback<Stopper> m_onTask, m_onSeller;
};

QString nativePath(const QString& path) {
    return QDir::toNativeSeparators(path);
}

} // namespace

MainImageDownloader::Hosts MainImageDownloader::configuredHosts() {
    return {QString::fromUtf8(config::kItemHostTmall),    QString::fromUtf8(config::kItemHostTaobao),
            QString::fromUtf8(config::kItemHostJd),       QString::fromUtf8(config::kItemHostYhd),
            QString::fromUtf8(config::kItemHostDangdang), QString::fromUtf8(config::kItemHost1688)};
}

MainImageDownloader::MainImageDownloader(Hosts hosts) {
    const QString tmallLike = QStringLiteral("<a href=\"#\" style=\"background:url(");
    m_profiles = {
        {u"天猫"_qs,
         hosts.tmall,
         u"itemId:\""_qs,
         u"\""_qs,
         {{}, {}, {}, {}, u"<a href=\"#\"><img src=\""_qs, u"_60x60q90.jpg\""_qs, u"天猫主图"_qs},
         ImageList{{}, {}, {}, {}, tmallLike, u"_40x40q90.jpg"_qs, u"天猫颜色主图"_qs},
         u"天猫主图保存成功！"_qs},
        {u"淘宝"_qs,
         hosts.taobao,
         u"itemId:\""_qs,
         u"\""_qs,
         {{}, {}, {}, {}, u"><img data-src=\""_qs, u"_50x50.jpg\""_qs, u"淘宝主图"_qs},
         ImageList{{}, {}, {}, {}, tmallLike, u"_30x30.jpg"_qs, u"淘宝颜色主图"_qs},
         u"淘宝主图保存成功！"_qs},
        {u"京东"_qs,
         hosts.jd,
         u"item-"_qs,
         u" POP POP-2"_qs,
         {u"<div class=\"spec-items\">"_qs, u"</div>"_qs, u"n5"_qs, u"n12"_qs, u"src='"_qs, u"'"_qs, u"京东主图"_qs},
         ImageList{u"<div id=\"choose-color\" class=\"li choose-color-shouji p-choose\">"_qs,
                   u"<div id=\"choose-version\" class=\"li p-choose\">"_qs, u"n9"_qs, u"n12"_qs, u"src=\""_qs, u"\""_qs,
                   u"京东颜色主图"_qs},
         u"京东主图保存成功！"_qs},
        {u"一号店"_qs,
         hosts.yhd,
         u"YHD_DETAIL."_qs,
         u"\">"_qs,
         {u"<div class=\"hideBox\">"_qs, u"</div>"_qs, u"_58*82"_qs, {}, u"src=\""_qs, u"\""_qs, u"一号店主图"_qs},
         std::nullopt,
         u"一号店主图保存成功！"_qs},
        {u"当当"_qs,
         hosts.dangdang,
         u"DD_AD.cpc_pid="_qs,
         u";"_qs,
         {u"<div id=\"mainimg_pic\" class=\"overflow\">"_qs, u"</div>"_qs, u"x_1"_qs, u"u_1"_qs, u"<img src=\""_qs,
          u"\""_qs, u"当当主图"_qs},
         std::nullopt,
         u"当当主图保存成功！"_qs},
        {u"1688"_qs,
         hosts.alibaba,
         u"fillProductInfo.htm?offerId="_qs,
         u"&operator=edit"_qs,
         {u"<ul class=\"nav nav-tabs fd-clr\">"_qs,
          u"</ul>"_qs,
          u"310x310."_qs,
          {},
          u"\"preview\":\""_qs,
          u"\","_qs,
          u"阿里主图"_qs},
         ImageList{u"<ul class=\"list-leading\">"_qs,
                   u"</ul>"_qs,
                   u"310x310."_qs,
                   {},
                   u"\"preview\":\""_qs,
                   u"\","_qs,
                   u"阿里颜色主图"_qs},
         u"阿里主图保存成功！"_qs},
    };
}

const MainImageDownloader::Profile* MainImageDownloader::recognise(const QString& address) const {
    for (const Profile& p : m_profiles)
        if (!p.host.isEmpty() && address.contains(p.host, Qt::CaseSensitive))
            return &p;
    return nullptr;
}

QStringList MainImageDownloader::addresses(const ImageList& list, const QString& page) {
    QString source = list.blockLeft.isEmpty() ? page : text::between(page, list.blockLeft, list.blockRight);
    if (!list.find.isEmpty())
        source.replace(list.find, list.replaceWith, Qt::CaseSensitive);
    QStringList found = text::betweenAll(source, list.left, list.right);
    // Pages write their pictures scheme-relative; an address that has its scheme is left as it is.
    for (QString& a : found)
        if (a.startsWith(QStringLiteral("//")))
            a.prepend(QStringLiteral("http:"));
    return found;
}

QString MainImageDownloader::cleanIdentifier(const QString& id) {
    static const QString refused = QStringLiteral("/\\:*?\"<>|");
    QString clean;
    for (const QChar c : id)
        if (c.unicode() >= 0x20 && c.unicode() != 0x7f && !c.isNonCharacter() && c.category() != QChar::Other_Control &&
            !refused.contains(c))
            clean += c;
    while (clean.contains(QStringLiteral("..")))
        clean.replace(QStringLiteral(".."), QStringLiteral("."));
    // Cut by whole characters so the name stays valid text.
    while (clean.toUtf8().size() > kMaxIdentifierBytes)
        clean.chop(clean.size() >= 2 && clean.at(clean.size() - 1).isLowSurrogate() ? 2 : 1);
    return clean;
}

QString MainImageDownloader::fileName(const QString& prefix, const QString& id, int number) {
    return prefix + id + QStringLiteral("_0") + QString::number(number) + QStringLiteral(".jpg");
}

QString MainImageDownloader::kindName(Kind kind) {
    switch (kind) {
    case Kind::Main:
        return QStringLiteral("主图");
    case Kind::Sku:
        return QStringLiteral("SKU图");
    case Kind::Detail:
        return QStringLiteral("详情图");
    case Kind::Video:
        return QStringLiteral("视频");
    }
    return {};
}

bool MainImageDownloader::Kinds::has(Kind kind) const {
    switch (kind) {
    case Kind::Main:
        return main;
    case Kind::Sku:
        return sku;
    case Kind::Detail:
        return detail;
    case Kind::Video:
        return video;
    }
    return false;
}

MainImageDownloader::Kinds MainImageDownloader::kindsOf(const FormState& form) {
    Kinds k;
    auto read = [&](const QString& name, bool& into) {
        if (form.contains(name))
            into = form.checked(name);
    };
    read(kMain, k.main);
    read(kSku, k.sku);
    read(kDetail, k.detail);
    read(kVideo, k.video);
    return k;
}

QStringList MainImageDownloader::addressesOf(const FormState& form) {
    QStringList all;
    if (const QString first = form.text(kAddress); !first.isEmpty())
        all.append(first);
    if (!form.contains(kMoreAddresses))
        return all;
    for (const QString& line : form.text(kMoreAddresses).split(QRegularExpression(QStringLiteral("[\r\n]+"))))
        if (const QString a = line.trimmed(); !a.isEmpty())
            all.append(a);
    return all;
}

std::optional<Outcome> MainImageDownloader::check(const FormState& form) const {
    const QString address = form.text(kAddress);
    const QStringList all = addressesOf(form);
    if (all.isEmpty())
        return Outcome::refuse(QStringLiteral("请输入宝贝地址"), kAddress);
    if (!address.isEmpty() && !recognise(address))
        return Outcome::refuse(QStringLiteral("请输入宝贝地址哦！"), kAddress).edit(kAddress, QString());
    for (int n = address.isEmpty() ? 0 : 1; n < all.size(); ++n)
        if (!recognise(all[n]))
            return Outcome::refuse(QStringLiteral("请输入宝贝地址哦！这一行不是天猫、淘宝、京东、一号店、当当或1688的宝贝地址：\n") +
                                       all[n],
                                   kMoreAddresses);
    if (!kindsOf(form).any())
        return Outcome::refuse(QStringLiteral("请至少勾选一种要下载的内容：主图、SKU图、详情图或视频"), kMain);
    return std::nullopt;
}

std::optional<MainImageDownloader::Picture> MainImageDownloader::pictureBySignature(const QByteArray& body, bool) {
    struct Sign {
        const char* start;
        qsizetype at;
        const char* extension;
    };
    static const Sign signs[] = {
        {"\xff\xd8\xff", 0, "jpg"}, {"\x89PNG\r\n\x1a\n", 0, "png"}, {"GIF8", 0, "gif"},
        {"WEBP", 8, "webp"},        {"BM", 0, "bmp"},                {"ftypavif", 4, "avif"},
        {"ftypavis", 4, "avif"},
    };
    for (const Sign& s : signs)
        if (body.mid(s.at).startsWith(s.start) && (s.at != 8 || body.startsWith("RIFF")))
            return Picture{body, QString::fromLatin1(s.extension)};
    return std::nullopt;
}

QString MainImageDownloader::itemFolderName(const QString& id, const QString& title) {
    QString name = itempage::safeName(id, kMaxIdBytes);
    if (name.isEmpty())
        name = QStringLiteral("宝贝");
    if (const QString t = itempage::safeName(title, kMaxTitleBytes); !t.isEmpty())
        name += u'_' + t;
    return name;
}

Outcome MainImageDownloader::download(const FormState& form, Services& services, const QString& folder,
                                      const Progress& progress, int parallel) const {
    return fetchNow(Job{*this, folder, progress, parallel}, form, services);
}

namespace {

using Tool = MainImageDownloader;

Outcome pageUnavailable(const Services::Fetched& item) {
    const QString why =
        item.status == 0 ? QStringLiteral("没有收到回应") : QStringLiteral("服务器回答 %1").arg(item.status);
    return Outcome::refuse(QStringLiteral("无法获取宝贝页面（%1），没有保存图片。请检查宝贝地址和网络后重试。").arg(why),
                           Tool::kAddress, MessageIcon::Warning)
        .edit(Tool::kStatus, QStringLiteral("下载失败！"));
}

// One item address, read and saved.
class ItemRun {
public:
    ItemRun(const Tool::Job& job, Services& services, const std::stop_token& stop, int item, int items)
        : m_job(job), m_services(services), m_stop(stop), m_item(item), m_items(items) {}

    Tool::Report run(const QString& address, const Tool::Kinds& kinds, bool toJpeg) {
        const Tool::Profile& profile = *m_job.tool.recognise(address);
        const Services::Fetched item = m_services.fetch(address);
        if (!item.succeeded() || item.body.isEmpty())
            return {pageUnavailable(item), {}};
        const QString page = gbk::decode(item.body);
        if (auto old = oldShape(profile, page, kinds))
            return *std::move(old);
        const itempage::Layout layout =
            profile.name == u"1688" ? itempage::Layout::Alibaba : itempage::Layout::Taobao;
        const bool readsData = profile.name == u"1688" || profile.name == u"天猫" || profile.name == u"淘宝";
        if (readsData)
            if (std::optional<itempage::Item> data = itempage::read(item.body, layout, m_job.relativeScheme))
                return todaysShape(profile, address, *data, kinds, toJpeg);
        if (itempage::asksForCheck(item.body))
            return {Outcome::refuse(Tool::kCheckPage, Tool::kAddress, MessageIcon::Warning)
                        .edit(Tool::kStatus, QStringLiteral("下载失败！")),
                    {}};
        return {Outcome::refuse(QStringLiteral("没有在宝贝页面中找到主图或颜色主图，没有保存图片。"), Tool::kAddress)
                    .edit(Tool::kStatus, Tool::kDone),
                {}};
    }

private:
    std::shared_ptr<Batch> newBatch() const {
        auto batch = std::make_shared<Batch>();
        batch->services = &m_services;
        batch->progress = m_job.progress;
        batch->kindProgress = m_job.kindProgress;
        batch->item = m_item;
        batch->items = m_items;
        batch->perHost = std::max(1, m_job.parallel);
        batch->stop = m_stop;
        batch->reader = m_job.reader;
        return batch;
    }

    // A page with the markers of its marketplace: the pictures are saved as they always were, beside
    // each other on the desktop, a second run replacing the files of the first. Nothing when the
    // markers find no picture.
    std::optional<Tool::Report> oldShape(const Tool::Profile& profile, const QString& page, const Tool::Kinds& kinds) {
        const QString id = Tool::cleanIdentifier(text::between(page, profile.idLeft, profile.idRight));
        QList<Task> tasks;
        bool found = false;
        auto plan = [&](const Tool::ImageList& list, Kind kind) {
            const QStringList addresses = Tool::addresses(list, page);
            found = found || !addresses.isEmpty();
            if (!kinds.has(kind))
                return;
            for (int n = 0; n < addresses.size(); ++n)
                tasks.append({addresses[n], QDir(m_job.folder).filePath(Tool::fileName(list.filePrefix, id, n + 1)),
                              kind, true});
        };
        plan(profile.main, Kind::Main);
        if (profile.colour)
            plan(*profile.colour, Kind::Sku);
        if (!found)
            return std::nullopt;
        const int total = int(tasks.size());
        if (total == 0)
            return Tool::Report{Outcome::refuse(QStringLiteral("没有在宝贝页面中找到主图或颜色主图，没有保存图片。"),
                                                Tool::kAddress)
                                    .edit(Tool::kStatus, Tool::kDone),
                                {}};
        const std::shared_ptr<Batch> batch = newBatch();
        batch->plan(std::move(tasks));
        batch->run(std::max(1, m_job.parallel) + 1, batch); // two more than fetch, to write meanwhile

        int saved = 0, notFetched = 0, notWritten = 0;
        for (const Result r : batch->results) {
            saved += r == Result::Saved;
            notFetched += r == Result::NotFetched || r == Result::Cancelled;
            notWritten += r == Result::NotWritten;
        }
        QString summary = QStringLiteral("找到%1张图片，保存了%2张").arg(total).arg(saved);
        if (notFetched > 0)
            summary += QStringLiteral("，%1张下载失败").arg(notFetched);
        if (notWritten > 0)
            summary += QStringLiteral("，%1张无法写入桌面文件夹").arg(notWritten);
        summary += QStringLiteral("。");

        Tool::Report report;
        Outcome& o = report.outcome;
        if (saved == 0)
            o = Outcome::refuse(QStringLiteral("没有保存任何图片：") + summary, Tool::kAddress, MessageIcon::Warning);
        else
            o.messages.append(Message{QStringLiteral("已保存到桌面！快去看看吧！\n") + summary, profile.title});
        o.edit(Tool::kStatus, Tool::kDone);
        for (int i = 0; i < total; ++i)
            if (batch->results[size_t(i)] == Result::Saved) {
                o.note(nativePath(batch->paths[size_t(i)]));
                report.files.append({batch->paths[size_t(i)], batch->tasks[i].kind, batch->tasks[i].address, false});
            }
        return report;
    }

    // A page of today's shape: its data read, the description fetched when detail pictures are asked
    // for, every file into the item's own folder.
    Tool::Report todaysShape(const Tool::Profile& profile, const QString& address, const itempage::Item& data,
                             const Tool::Kinds& kinds, bool toJpeg) {
        QString id = data.id;
        if (id.isEmpty()) {
            static const QRegularExpression inAddress(QStringLiteral("(?:[?&]id=|/offer/)(\\d+)"));
            id = inAddress.match(address).captured(1);
        }
        const QString folder = QDir(m_job.folder).filePath(Tool::itemFolderName(id, data.title));

        QList<Task> tasks;
        std::array<bool, Tool::kKinds> missing{};
        auto numbered = [&](const QStringList& list, Kind kind, const QString& prefix) {
            if (!kinds.has(kind))
                return;
            missing[size_t(kindIndex(kind))] = list.isEmpty();
            for (int n = 0; n < list.size(); ++n)
                tasks.append({list[n], QDir(folder).filePath(prefix + QStringLiteral("_%1").arg(n + 1, 2, 10, QChar(u'0'))),
                              kind, true});
        };
        numbered(data.main, Kind::Main, QStringLiteral("主图"));
        if (kinds.sku) {
            missing[size_t(kindIndex(Kind::Sku))] = data.variants.isEmpty();
            QHash<QString, int> uses;
            for (int n = 0; n < data.variants.size(); ++n) {
                QString name = itempage::safeName(data.variants[n].name, kMaxVariantBytes);
                if (name.isEmpty())
                    name = QString::number(n + 1);
                const int use = ++uses[name.toCaseFolded()];
                tasks.append({data.variants[n].picture,
                              QDir(folder).filePath(QStringLiteral("SKU_") + name +
                                                    (use > 1 ? QStringLiteral("_%1").arg(use) : QString())),
                              Kind::Sku, true});
            }
        }
        QString descriptionTrouble;
        if (kinds.detail) {
            QStringList details;
            if (!data.descriptionAddress.isEmpty()) {
                Services::Fetched description = m_services.fetch(data.descriptionAddress);
                if ((!description.succeeded() || description.body.isEmpty()) && !m_stop.stop_requested())
                    description = m_services.fetch(data.descriptionAddress);
                if (description.succeeded() && !description.body.isEmpty())
                    details = itempage::descriptionPictures(description.body, m_job.relativeScheme);
                else
                    descriptionTrouble = QStringLiteral("宝贝详情无法获取（%1），没有保存详情图。")
                                             .arg(data.descriptionAddress);
            }
            numbered(details, Kind::Detail, QStringLiteral("详情"));
            if (!descriptionTrouble.isEmpty())
                missing[size_t(kindIndex(Kind::Detail))] = false;
        }
        if (kinds.video) {
            missing[size_t(kindIndex(Kind::Video))] = data.video.isEmpty();
            if (!data.video.isEmpty())
                tasks.append({data.video, QDir(folder).filePath(QStringLiteral("主图视频")), Kind::Video, false});
        }

        Tool::Report report;
        if (tasks.isEmpty()) {
            QString text = QStringLiteral("没有在宝贝页面中找到所选的内容（%1），没有保存文件。").arg(kindList(kinds));
            if (!descriptionTrouble.isEmpty())
                text += u'\n' + descriptionTrouble;
            report.outcome = Outcome::refuse(text, Tool::kAddress).edit(Tool::kStatus, Tool::kDone);
            return report;
        }
        const std::shared_ptr<Batch> batch = newBatch();
        batch->keep = true;
        batch->toJpeg = toJpeg;
        batch->plan(std::move(tasks));
        if (!QDir().mkpath(folder)) {
            std::fill(batch->results.begin(), batch->results.end(), Result::NotWritten);
        } else {
            // Helpers for as many hosts as there are, each host a few files at a time.
            QSet<QString> hosts(batch->hosts.begin(), batch->hosts.end());
            // Two more than fetch at a time, to check and write what has come meanwhile.
            batch->run(std::min(12, batch->perHost * int(hosts.size()) + 2) - 1, batch);
        }

        std::array<int, Tool::kKinds> saved{}, same{};
        int notFetched = 0, notWritten = 0, cancelled = 0;
        QStringList failures;
        for (int i = 0; i < batch->tasks.size(); ++i) {
            const Task& t = batch->tasks[i];
            const Result r = batch->results[size_t(i)];
            const size_t k = size_t(kindIndex(t.kind));
            if (r == Result::Saved || r == Result::Same) {
                ++(r == Result::Saved ? saved : same)[k];
                report.files.append({batch->paths[size_t(i)], t.kind, t.address, r == Result::Same});
                if (r == Result::Saved)
                    report.outcome.note(nativePath(batch->paths[size_t(i)]));
            } else if (r == Result::Cancelled) {
                ++cancelled;
            } else {
                ++(r == Result::NotFetched ? notFetched : notWritten);
                if (failures.size() < kNamedFailures)
                    failures.append(QFileInfo(t.target).fileName() + (t.picture ? QStringLiteral(".jpg") : QStringLiteral(".mp4")) +
                                    QStringLiteral("：") + t.address);
            }
        }

        QStringList lines;
        if (m_stop.stop_requested())
            lines.append(QStringLiteral("下载已取消，没下载完的文件没有保存。"));
        lines.append(QStringLiteral("保存位置：") + nativePath(folder));
        QStringList counts;
        int kept = 0, sameCount = 0;
        for (const Kind k : {Kind::Main, Kind::Sku, Kind::Detail, Kind::Video}) {
            const size_t i = size_t(kindIndex(k));
            if (batch->kindTotal[i] == 0)
                continue;
            const int have = saved[i] + same[i];
            kept += have;
            sameCount += same[i];
            counts.append(k == Kind::Video ? QStringLiteral("主图视频%1个").arg(have)
                                           : Tool::kindName(k) + QStringLiteral("%1张").arg(have));
        }
        lines.append(counts.join(QStringLiteral("，")) + QStringLiteral("。"));
        if (sameCount > 0)
            lines.append(QStringLiteral("其中%1个文件夹里已经有了（内容相同），没有重复保存。").arg(sameCount));
        QStringList absent;
        for (const Kind k : {Kind::Main, Kind::Sku, Kind::Detail, Kind::Video})
            if (missing[size_t(kindIndex(k))])
                absent.append(Tool::kindName(k));
        if (!absent.isEmpty())
            lines.append(QStringLiteral("页面中没有：") + absent.join(QStringLiteral("、")) + QStringLiteral("。"));
        if (!descriptionTrouble.isEmpty())
            lines.append(descriptionTrouble);
        if (notFetched > 0)
            lines.append(QStringLiteral("%1个文件下载失败（已重试一次）：").arg(notFetched));
        if (notWritten > 0)
            lines.append(QStringLiteral("%1个文件无法写入文件夹：").arg(notWritten));
        lines.append(failures);
        if (notFetched + notWritten > failures.size())
            lines.append(QStringLiteral("……等%1个").arg(notFetched + notWritten));
        if (cancelled > 0 && !m_stop.stop_requested())
            lines.append(QStringLiteral("%1个文件没有下载。").arg(cancelled));

        Outcome& o = report.outcome;
        if (kept == 0) {
            const Outcome refusal = Outcome::refuse(QStringLiteral("没有保存任何文件。\n") + lines.join(u'\n'),
                                                    Tool::kAddress, MessageIcon::Warning);
            QStringList notes = o.notes;
            o = refusal;
            o.notes = notes;
        } else {
            o.messages.append(Message{QStringLiteral("已保存！快去看看吧！\n") + lines.join(u'\n'), profile.title});
        }
        o.edit(Tool::kStatus, m_stop.stop_requested() ? QStringLiteral("已取消") : Tool::kDone);
        return report;
    }

    static QString kindList(const Tool::Kinds& kinds) {
        QStringList names;
        for (const Kind k : {Kind::Main, Kind::Sku, Kind::Detail, Kind::Video})
            if (kinds.has(k))
                names.append(Tool::kindName(k));
        return names.join(QStringLiteral("、"));
    }

    const Tool::Job& m_job;
    Services& m_services;
    std::stop_token m_stop;
    int m_item, m_items;
};

} // namespace

MainImageDownloader::Report MainImageDownloader::Job::report(const FormState& form, Services& services) const {
    const Cancel cancelled(currentStopToken(), cancel);
    const StopTokenScope scope(cancelled.token());
    const QStringList all = addressesOf(form);
    const Kinds kinds = kindsOf(form);
    const bool toJpeg = form.contains(kJpeg) && form.checked(kJpeg);
    if (all.size() == 1)
        return ItemRun(*this, services, cancelled.token(), 1, 1).run(all[0], kinds, toJpeg);

    // Several items, one after another; one message for them all.
    Report all_;
    QStringList texts;
    bool anySaved = false;
    for (int n = 0; n < all.size(); ++n) {
        const QString head = QStringLiteral("【第%1个宝贝】").arg(n + 1) + all[n] + u'\n';
        if (cancelled.stopped()) {
            texts.append(head + QStringLiteral("已取消，没有下载。"));
            continue;
        }
        Report one = ItemRun(*this, services, cancelled.token(), n + 1, int(all.size())).run(all[n], kinds, toJpeg);
        anySaved = anySaved || !one.outcome.refused();
        QStringList said;
        for (const Message& m : one.outcome.messages)
            said.append(m.text);
        texts.append(head + said.join(u'\n'));
        all_.outcome.notes.append(one.outcome.notes);
        all_.files.append(one.files);
    }
    Outcome& o = all_.outcome;
    const QString text = texts.join(QStringLiteral("\n\n"));
    if (anySaved) {
        o.messages.append(Message{text});
    } else {
        const QStringList notes = o.notes;
        o = Outcome::refuse(text, kAddress, MessageIcon::Warning);
        o.notes = notes;
    }
    o.edit(kStatus, cancelled.stopped() ? QStringLiteral("已取消") : kDone);
    return all_;
}

} // namespace vorlik::webtools
