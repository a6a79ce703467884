#include "webtools/MainImageDownloader.h"

#include "framework/BackgroundWork.h"
#include "framework/Fetching.h"
#include "framework/Gbk.h"
#include "framework/Services.h"
#include "framework/Text.h"
#include "vorlik/BuildConfig.h"

#include <QDir>
#include <QSaveFile>

#include <algorithm>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

namespace vorlik::webtools {
namespace {

// Room left for the identifier in a name of at most 255 bytes (UTF-8): the longest prefix
// ("一号店颜色主图", 21 bytes), "_0", ten digits and ".jpg" leave well over 200.
constexpr qsizetype kMaxIdentifierBytes = 200;

struct Picture {
    QString address;
    QString fileName;
};

// The pictures of one download, shared by the task that runs it and the helpers it starts.
struct Batch {
    QList<Picture> pictures;
    std::vector<char> written; // by picture: its file was written
    Services* services = nullptr;
    MainImageDownloader::Progress progress;
    std::stop_token stop; // the download's: a closed window or a quitting program ends the pictures too

    std::mutex lock;
    std::condition_variable idle; // busy went down
    int next = 0, busy = 0, done = 0, saved = 0, notFetched = 0, notWritten = 0;

    // Fetches and writes pictures until none is left or the download is cancelled.
    void work() {
        const StopTokenScope scope(stop);
        const int total = int(pictures.size());
        for (;;) {
            int i;
            {
                const std::lock_guard hold(lock);
                if (next >= total || stop.stop_requested())
                    return;
                i = next++;
                ++busy;
            }
            const Services::Fetched picture = services->fetch(pictures[i].address);
            // An error page or an empty answer is no picture: it must not land on the desktop as one.
            const bool fetched = picture.succeeded() && !picture.body.isEmpty();
            bool stored = false;
            if (fetched) {
                QSaveFile file(pictures[i].fileName);
                stored =
                    file.open(QIODevice::WriteOnly) && file.write(picture.body) == picture.body.size() && file.commit();
            }
            const std::lock_guard hold(lock);
            if (!fetched)
                ++notFetched;
            else if (!stored)
                ++notWritten;
            else {
                ++saved;
                written[size_t(i)] = 1;
            }
            ++done;
            if (progress)
                progress(done, total);
            --busy;
            idle.notify_all();
        }
    }
};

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

std::optional<Outcome> MainImageDownloader::check(const FormState& form) const {
    const QString address = form.text(kAddress);
    if (address.isEmpty())
        return Outcome::refuse(QStringLiteral("请输入宝贝地址"), kAddress);
    if (!recognise(address))
        return Outcome::refuse(QStringLiteral("请输入宝贝地址哦！"), kAddress).edit(kAddress, QString());
    return std::nullopt;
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

Outcome MainImageDownloader::download(const FormState& form, Services& services, const QString& folder,
                                      const Progress& progress, int parallel) const {
    return fetchNow(Job{*this, folder, progress, parallel}, form, services);
}

Outcome MainImageDownloader::Job::run(const FormState& form, Services& services) const {
    const QString address = form.text(kAddress);
    const Profile& profile = *tool.recognise(address);

    const Services::Fetched item = services.fetch(address);
    if (!item.succeeded() || item.body.isEmpty()) {
        const QString why =
            item.status == 0 ? QStringLiteral("没有收到回应") : QStringLiteral("服务器回答 %1").arg(item.status);
        return Outcome::refuse(
                   QStringLiteral("无法获取宝贝页面（%1），没有保存图片。请检查宝贝地址和网络后重试。").arg(why),
                   kAddress, MessageIcon::Warning)
            .edit(kStatus, QStringLiteral("下载失败！"));
    }
    const QString page = gbk::decode(item.body);
    const QString id = cleanIdentifier(text::between(page, profile.idLeft, profile.idRight));

    auto batch = std::make_shared<Batch>();
    auto plan = [&](const ImageList& list) {
        const QStringList found = addresses(list, page);
        for (int n = 0; n < found.size(); ++n)
            batch->pictures.append({found[n], QDir(folder).filePath(fileName(list.filePrefix, id, n + 1))});
    };
    plan(profile.main);
    if (profile.colour)
        plan(*profile.colour);

    const int total = int(batch->pictures.size());
    if (total == 0)
        return Outcome::refuse(QStringLiteral("没有在宝贝页面中找到主图或颜色主图，没有保存图片。"), kAddress)
            .edit(kStatus, kDone);

    batch->written.assign(size_t(total), 0);
    batch->services = &services;
    batch->progress = progress;
    batch->stop = currentStopToken();
    // Helpers on other workers take pictures beside this task, which takes them too: the download
    // ends even when no helper gets a worker, and a helper that starts late finds nothing left.
    for (int t = 1; t < std::clamp(parallel, 1, total); ++t)
        BackgroundWork::current().start(BackgroundWork::Lane::Action, [batch] { batch->work(); });
    batch->work();
    std::unique_lock hold(batch->lock);
    batch->idle.wait(hold, [&] { return batch->busy == 0; });

    QString summary = QStringLiteral("找到%1张图片，保存了%2张").arg(total).arg(batch->saved);
    if (batch->notFetched > 0)
        summary += QStringLiteral("，%1张下载失败").arg(batch->notFetched);
    if (batch->notWritten > 0)
        summary += QStringLiteral("，%1张无法写入桌面文件夹").arg(batch->notWritten);
    summary += QStringLiteral("。");

    Outcome o;
    if (batch->saved == 0) {
        o = Outcome::refuse(QStringLiteral("没有保存任何图片：") + summary, kAddress, MessageIcon::Warning);
    } else {
        o.messages.append(Message{QStringLiteral("已保存到桌面！快去看看吧！\n") + summary, profile.title});
    }
    o.edit(kStatus, kDone);
    for (int i = 0; i < total; ++i)
        if (batch->written[size_t(i)])
            o.note(QDir::toNativeSeparators(batch->pictures[i].fileName));
    return o;
}

} // namespace vorlik::webtools
