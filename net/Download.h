#pragma once

#include <QObject>
#include <QString>

#include <atomic>
#include <chrono>
#include <thread>

namespace vorlik::net {

// One file downloaded in the background: the transfer runs on a worker thread of its own; the size
// and the end reach the object's thread as signals, and the byte count can be read at any time.
// Destroying the object stops a running transfer and removes the partly written file.
class FileDownload : public QObject {
    Q_OBJECT
public:
    struct Settings {
        std::chrono::milliseconds connect{5000};
        // A transfer that receives nothing for this long has failed (a total bound would cut off
        // large files on slow lines).
        std::chrono::milliseconds stall{10000};
        long blockSize = 10240;
        qint64 maxBytes = qint64(1) << 30;
    };

    explicit FileDownload(QObject* parent = nullptr);
    ~FileDownload() override;

    // Starts fetching `address` (http or https) into `target`, replacing that file. Call once.
    void start(const QString& address, const QString& target, Settings settings);
    void start(const QString& address, const QString& target) { start(address, target, Settings{}); }

    qint64 bytesReceived() const { return m_received; }
    bool isRunning() const { return m_running; }

signals:
    // The server announced the file's size in bytes (again when a redirect led to another size).
    void sizeKnown(qint64 total);
    // The transfer ended. On failure the target file has been removed and `failure` says why in
    // words for the seller.
    void finished(bool ok, const QString& failure);

private:
    void run(const QByteArray& url, const QString& target, Settings settings);
    void report(bool ok, const QString& failure);

    std::thread m_worker;
    std::atomic<qint64> m_received{0};
    std::atomic<qint64> m_reportedSize{0};
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_running{false};
};

} // namespace vorlik::net
