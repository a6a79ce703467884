#include "net/Download.h"

#include "framework/Gbk.h"
#include "net/Curl.h"
#include "net/Http.h"

#include <QFile>

#include <memory>

namespace vorlik::net {
namespace {

struct Progress {
    FileDownload* owner;
    CURL* handle;
    QFile* file;
    std::atomic<qint64>* received;
    std::atomic<bool>* stop;
    qint64 cap;
    bool writeFailed = false;
    bool overflow = false;
};

size_t onData(char* data, size_t size, size_t count, void* user) {
    auto* p = static_cast<Progress*>(user);
    const qint64 length = qint64(size * count);
    if (*p->received + length > p->cap) {
        p->overflow = true;
        return 0;
    }
    if (p->file->write(data, length) != length) {
        p->writeFailed = true;
        return 0;
    }
    *p->received += length;
    return size_t(length);
}

struct CurlDeleter {
    void operator()(CURL* handle) const { curl::easyCleanup(handle); }
};

bool isWebAddress(const QString& address) {
    return address.startsWith(QLatin1String("http://"), Qt::CaseInsensitive) ||
           address.startsWith(QLatin1String("https://"), Qt::CaseInsensitive);
}

} // namespace

FileDownload::FileDownload(QObject* parent) : QObject(parent) {}

FileDownload::~FileDownload() {
    m_stop = true;
    if (m_worker.joinable())
        m_worker.join();
}

void FileDownload::start(const QString& address, const QString& target, Settings settings) {
    if (m_worker.joinable())
        return;
    m_running = true;
    // The address goes out as the server wrote it; only bytes curl refuses in a URL are escaped.
    QByteArray url;
    for (const char c : gbk::encode(address)) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte <= 0x20 || byte >= 0x7f)
            url += '%' + QByteArray::number(byte, 16).toUpper().rightJustified(2, '0');
        else
            url += c;
    }
    m_worker = std::thread([this, url, target, settings] { run(url, target, settings); });
}

void FileDownload::report(bool ok, const QString& failure) {
    m_running = false;
    if (m_stop)
        return;
    QMetaObject::invokeMethod(
        this, [this, ok, failure] { emit finished(ok, failure); }, Qt::QueuedConnection);
}

void FileDownload::run(const QByteArray& url, const QString& target, Settings settings) {
    if (!isWebAddress(QString::fromLatin1(url))) {
        report(false, QStringLiteral("下载地址无效"));
        return;
    }
    QFile file(target);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        report(false, QStringLiteral("无法写入文件 ") + target);
        return;
    }

    std::unique_ptr<CURL, CurlDeleter> handle(curl::easyInit());
    if (!handle) {
        file.remove();
        report(false, QStringLiteral("无法开始下载"));
        return;
    }
    CURL* h = handle.get();
    Progress progress{this, h, &file, &m_received, &m_stop, settings.maxBytes};
    curl::setopt(h, CURLOPT_URL, url.constData());
    curl::setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl::setopt(h, CURLOPT_USERAGENT, kGetUserAgent);
    curl::setopt(h, CURLOPT_PROXY, "");
    curl::setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
    curl::setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl::setopt(h, CURLOPT_FOLLOWLOCATION, 1L);
    curl::setopt(h, CURLOPT_MAXREDIRS, 10L);
    curl::setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
    curl::setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
    curl::setopt(h, CURLOPT_FAILONERROR, 1L); // an error page is not the file
    curl::setopt(h, CURLOPT_CONNECTTIMEOUT_MS, long(settings.connect.count()));
    curl::setopt(h, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl::setopt(h, CURLOPT_LOW_SPEED_TIME, long(std::max<qint64>(1, settings.stall.count() / 1000)));
    curl::setopt(h, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(settings.maxBytes));
    curl::setopt(h, CURLOPT_BUFFERSIZE, settings.blockSize);
    curl::setopt(h, CURLOPT_WRITEFUNCTION, &onData);
    curl::setopt(h, CURLOPT_WRITEDATA, &progress);
    curl::setopt(h, CURLOPT_NOPROGRESS, 0L);
    curl::setopt(h, CURLOPT_XFERINFODATA, &progress);
    curl::setopt(
        h, CURLOPT_XFERINFOFUNCTION, +[](void* user, curl_off_t total, curl_off_t, curl_off_t, curl_off_t) -> int {
            auto* p = static_cast<Progress*>(user);
            if (*p->stop)
                return 1;
            // The size of the file itself: a redirect's own (small) length or that of an error
            // page must not count, or the progress would run past 100 %.
            long status = 0;
            curl::getinfo(p->handle, CURLINFO_RESPONSE_CODE, &status);
            FileDownload* owner = p->owner;
            if (status >= 200 && status <= 299 && total > 0 && owner->m_reportedSize.exchange(total) != total)
                QMetaObject::invokeMethod(
                    owner, [owner, total] { emit owner->sizeKnown(qint64(total)); }, Qt::QueuedConnection);
            return 0;
        });

    const CURLcode result = curl::perform(h);
    long status = 0;
    curl::getinfo(h, CURLINFO_RESPONSE_CODE, &status);
    const bool flushed = file.flush();
    file.close();

    QString failure;
    if (m_stop)
        failure = QStringLiteral("下载已取消");
    else if (progress.writeFailed || !flushed)
        failure = QStringLiteral("无法写入文件 ") + target;
    else if (progress.overflow || result == CURLE_FILESIZE_EXCEEDED)
        failure = QStringLiteral("文件过大");
    else if (result == CURLE_HTTP_RETURNED_ERROR)
        failure = QStringLiteral("服务器回答 ") + QString::number(status);
    else if (result != CURLE_OK)
        failure = QStringLiteral("网络错误：") + QString::fromUtf8(curl::strerror(result));
    if (!failure.isEmpty())
        file.remove();
    report(failure.isEmpty(), failure);
}

} // namespace vorlik::net
