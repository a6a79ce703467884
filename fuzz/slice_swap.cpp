// The picture swap of sliced HTML. On any text: a swap with each address mapped to itself changes
// nothing, and only whole quoted values are replaced (mapping the replacements back gives the input).
// On slice and storage code laid out as the tools write it: the n-th slice picture gets the n-th
// storage picture, a second click gives the same code, and the seller is told what was done.
#include "fuzz/Delivery.h"
#include "webtools/SliceImageSwap.h"

using namespace vorlik;
using namespace vorlik::webtools;

namespace {

// At most this many pairs, so that one input stays quick to check.
constexpr qsizetype kMaxPairs = 64;

QStringList lines(const QByteArray& bytes) {
    QStringList list = QString::fromUtf8(bytes).split(u'\n');
    return list.mid(0, kMaxPairs);
}

void checkAnyText(const QString& code, QStringList from) {
    FUZZ_CHECK(SliceImageSwap::swap(code, from, from) == code, code);
    const QStringList found = SliceImageSwap::addresses(code);
    FUZZ_CHECK(SliceImageSwap::swap(code, found, found) == code, code);

    // Each address is the whole value of a src="…" of the code, in the order they stand.
    qsizetype at = 0;
    for (const QString& address : found) {
        FUZZ_CHECK(!address.isEmpty() && !address.contains(u'"'), address);
        at = code.indexOf(QString(u"src=\"" + address + u'"'), at);
        FUZZ_CHECK(at >= 0, code + u": " + address);
        at += address.size() + 6;
    }

    // Replaced by characters of their own, the replaced values can be told apart and put back.
    from.append(found.mid(0, kMaxPairs));
    QStringList markers;
    QString taken = code + from.join(QString());
    for (qsizetype k = 0; k < from.size(); ++k) {
        markers.append(fuzz::absentFrom(taken));
        taken += markers.back();
    }
    const QString swapped = SliceImageSwap::swap(code, from, markers);
    QString back = swapped;
    for (qsizetype k = 0; k < from.size(); ++k) {
        // Only whole quoted values are replaced.
        for (qsizetype at = swapped.indexOf(markers[k]); at >= 0; at = swapped.indexOf(markers[k], at + 1))
            FUZZ_CHECK(at > 0 && swapped[at - 1] == u'"' && at + 1 < swapped.size() && swapped[at + 1] == u'"', code);
        back.replace(markers[k], from[k]);
    }
    FUZZ_CHECK(back == code, code + u" -> " + swapped);
}

// A value as it may stand in src="…": no quote, tag bracket or white space (no address has them).
QStringList values(const QByteArray& bytes) {
    QStringList list = lines(bytes);
    for (QString& v : list)
        v.removeIf([](QChar c) { return c == u'"' || c == u'<' || c == u'>' || c.isSpace(); });
    return list;
}

QString slices(const QStringList& sources, const QStringList& between) {
    QString t = QStringLiteral("<table>");
    for (qsizetype i = 0; i < sources.size(); ++i)
        t += u"<tr><td><img src=\"" + sources[i] + u"\" alt=\"\"></td></tr>" + between.value(i);
    return t + u"</table>";
}

QString storage(const QStringList& sources, const QStringList& between) {
    QString t;
    for (qsizetype i = 0; i < sources.size(); ++i)
        t += between.value(i) + u"<p><img src=\"" + sources[i] + u"\" style=\"max-width:750.0px;\"></p>";
    return t;
}

QString generate(const QString& slicesCode, const QString& storageCode, QString* message) {
    FormState form;
    form.setText(SliceImageSwap::kSlices, slicesCode);
    form.setText(SliceImageSwap::kStorage, storageCode);
    const Outcome o = SliceImageSwap().generate(form);
    FUZZ_CHECK(!o.refused(), slicesCode);
    if (!o.clipboard) {
        // Nothing to swap: nothing copied, the box left as it is, one remark and no success.
        FUZZ_CHECK(o.messages.isEmpty() && o.edits.isEmpty() && o.notes.size() == 1, slicesCode);
        *message = o.notes.front();
        return storageCode;
    }
    FUZZ_CHECK(o.messages.size() == 1, slicesCode);
    const QList<std::pair<QString, QString>> edits{{SliceImageSwap::kStorage, *o.clipboard}};
    FUZZ_CHECK(o.edits == edits, slicesCode);
    *message = o.messages.front().text;
    FUZZ_CHECK(o.notes.isEmpty() == (*message == u"替换并复制成功！"), *message);
    return *o.clipboard;
}

void checkLaidOut(const QStringList& local, const QStringList& online, QStringList between) {
    // Text between the pictures holds no quote, as in the tools' own code.
    for (QString& t : between)
        t.remove(u'"');
    const QString slicesCode = slices(local, between);
    const QString storageCode = storage(online, between);

    QStringList pictures = local, onlinePictures = online;
    pictures.removeAll(QString()); // spacers
    onlinePictures.removeAll(QString());
    FUZZ_CHECK(SliceImageSwap::addresses(slicesCode) == pictures, slicesCode);
    FUZZ_CHECK(SliceImageSwap::addresses(storageCode) == onlinePictures, storageCode);

    // The n-th picture gets the n-th online one; a picture that shows up again gets what it got first.
    const qsizetype n = std::min(pictures.size(), onlinePictures.size());
    QStringList mapped = local;
    for (QString& source : mapped) {
        const qsizetype k = pictures.indexOf(source);
        if (!source.isEmpty() && k < n)
            source = onlinePictures[k];
    }
    const QString expected = n > 0 ? slices(mapped, between) : storageCode;
    QString message;
    const QString result = generate(slicesCode, storageCode, &message);
    FUZZ_CHECK(result == expected, slicesCode + u" + " + storageCode + u" -> " + result);
    FUZZ_CHECK((message == u"替换并复制成功！") == (n > 0 && pictures.size() == onlinePictures.size()), message);
    FUZZ_CHECK(n == 0 || pictures.size() == onlinePictures.size() ||
                   message.contains(QString(u"只替换了前" + QString::number(n) + u"个")),
               message);

    // The result stands in the storage box now: a second click gives the same code.
    if (n > 0)
        FUZZ_CHECK(generate(slicesCode, result, &message) == result, result);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QList<QByteArray> p = fuzz::parts(data, size, 3);
    checkAnyText(QString::fromUtf8(p[0]), lines(p[1]));
    checkLaidOut(values(p[0]), values(p[1]), lines(p[2]));
    return 0;
}
