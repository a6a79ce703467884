// vorlik-cli download: the picture downloader (一键下载主图) on one or more item addresses, into a folder.

#include "cli/Command.h"
#include "framework/FormState.h"
#include "platform/Paths.h"
#include "webtools/MainImageDownloader.h"
#include "webtools/MainImageDownloaderPictures.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonObject>

namespace vorlik::cli {
namespace {

using webtools::MainImageDownloader;
using Kind = MainImageDownloader::Kind;

struct KindWord {
    QString word;
    Kind kind;
    const QString* box;
};
const KindWord kKindWords[] = {
    {u"main"_qs, Kind::Main, &MainImageDownloader::kMain},
    {u"sku"_qs, Kind::Sku, &MainImageDownloader::kSku},
    {u"detail"_qs, Kind::Detail, &MainImageDownloader::kDetail},
    {u"video"_qs, Kind::Video, &MainImageDownloader::kVideo},
};

QString wordOf(Kind kind) {
    for (const KindWord& k : kKindWords)
        if (k.kind == kind)
            return k.word;
    return {};
}

int downloadCommandRun(Invocation& inv) {
    const Output& o = inv.out;
    if (inv.words.isEmpty())
        return o.usage(u"download takes one or more item addresses"_qs);

    // The form the window would hand its work: the first address in the address box, the others in
    // the list box, the kinds in their boxes.
    FormState form;
    form.setText(MainImageDownloader::kAddress, inv.words.first());
    form.setText(MainImageDownloader::kMoreAddresses, inv.words.mid(1).join(u"\r\n"_qs));
    QStringList kinds = {u"main"_qs, u"sku"_qs};
    if (inv.given(u"--kinds"_qs))
        kinds = inv.value(u"--kinds"_qs).split(u',', Qt::SkipEmptyParts);
    for (QString& k : kinds)
        k = k.trimmed();
    QStringList known;
    for (const KindWord& k : kKindWords)
        known.append(k.word);
    for (const QString& k : kinds)
        if (!known.contains(k))
            return unknownName(o, u"kind"_qs, k, known, u"--help download"_qs);
    for (const KindWord& k : kKindWords)
        form.setChecked(*k.box, kinds.contains(k.word));
    form.setChecked(MainImageDownloader::kJpeg, inv.has(u"--jpeg"_qs));

    const QString folder = inv.given(u"--out"_qs) ? inv.value(u"--out"_qs) : platform::desktopDir();
    if (folder.isEmpty() || !QDir().mkpath(folder))
        return o.usage(u"cannot make the folder "_qs + folder);

    const MainImageDownloader tool;
    if (std::optional<Outcome> refusal = tool.check(form))
        return o.refuse(refusal->messages.value(0).text);
    const MainImageDownloader::Job job{tool, QDir(folder).absolutePath(), {}, 4, webtools::decodedPicture};
    const MainImageDownloader::Report report = job.report(form, inv.services);
    const Outcome& outcome = report.outcome;
    QStringList said;
    for (const Message& m : outcome.messages)
        said.append(m.text);

    if (inv.has(u"--json"_qs)) {
        QJsonArray files;
        for (const MainImageDownloader::SavedFile& f : report.files)
            files.append(QJsonObject{{u"file"_qs, QDir::toNativeSeparators(f.path)},
                                     {u"kind"_qs, wordOf(f.kind)},
                                     {u"source"_qs, f.source},
                                     {u"alreadyThere"_qs, f.alreadyThere}});
        o.outJson(QJsonObject{{u"refused"_qs, outcome.refused()},
                              {u"message"_qs, said.join(u'\n')},
                              {u"files"_qs, files}});
        return outcome.refused() ? kRefused : kOk;
    }
    if (outcome.refused()) {
        for (const QString& note : outcome.notes)
            o.err(note);
        return o.refuse(said.join(u'\n'));
    }
    o.outLine(said.join(u'\n'));
    for (const QString& note : outcome.notes)
        o.err(note);
    return kOk;
}

} // namespace

extern const Command downloadCommand;
const Command downloadCommand{
    u"download"_qs, {u"--out"_qs, u"--kinds"_qs}, {u"--jpeg"_qs, u"--json"_qs},
    u"vorlik-cli download URL... [--out FOLDER] [--kinds main,sku,detail,video] [--jpeg] [--json]"_qs,
    u"  download       the item pictures of each address, one item after another, as the 一键下载主图 window\n"
    "                 saves them: an old-shape page's pictures beside each other, a page of today's shape into\n"
    "                 a folder <item id>_<title>; the window's closing message on standard output, each file\n"
    "                 written on standard error\n"
    "  --out FOLDER   where to save (made when missing); the desktop by default\n"
    "  --kinds LIST   what to save of a page of today's shape: main, sku, detail, video (main,sku by default)\n"
    "  --jpeg         WebP pictures are written as JPEG\n"
    "  --json         print {refused, message, files: [{file, kind, source, alreadyThere}]} instead\n"_qs,
    downloadCommandRun};

} // namespace vorlik::cli
