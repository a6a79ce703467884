#pragma once

#include <QWidget>

#include <memory>

class QTimer;

namespace Ui {
class UpdateWindow;
}

namespace vorlik {
class Services;
namespace net {
class FileDownload;
}
} // namespace vorlik

namespace vorlik::app {

// "软件在线更新": shows what is new, downloads the new version into the program's folder and, once
// the file carries the maker's signature, starts it. The download goes to a temporary name; only the
// verified bytes are written under the final name, so neither a cut-off transfer nor a file swapped
// after the check is ever started. Closing it ends the program (the start-up waits for closed()).
class UpdateWindow : public QWidget {
    Q_OBJECT
public:
    // `target`: where the new version is saved. `publicKey`: the base64 Ed25519 key that must have
    // signed it; without a usable key nothing is downloaded or started.
    UpdateWindow(Services& services, QString target, QByteArray publicKey, QWidget* parent = nullptr);
    // With the key configured at build time.
    UpdateWindow(Services& services, QString target, QWidget* parent = nullptr);
    ~UpdateWindow() override;

    // The file name the new version is saved under, in the program's folder.
    static QString targetFileName();
    // Where the transfer writes before the file is verified.
    static QString partialFileName(const QString& target);

    static const QString kNotVerifiable; // said when the program has no key to check updates with

    Ui::UpdateWindow& form() const { return *ui; }
    QTimer* progressTimer() const { return m_timer; }
    net::FileDownload& download() const { return *m_download; }
    QString downloadAddress() const { return m_address; }
    double totalSize() const { return m_total; }

signals:
    void closed();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void showProgress();
    void finish(bool ok, const QString& failure);
    void fail(const QString& text);
    // The check of the downloaded bytes; empty when they may be started, else what to tell the seller.
    QString refusal(const QByteArray& bytes) const;

    std::unique_ptr<Ui::UpdateWindow> ui;
    QString m_target;
    QString m_address; // what the server names as the new version
    QString m_sha256;  // what the server publishes as its hash; empty when nothing usable
    QByteArray m_signature;
    QByteArray m_publicKey;
    QTimer* m_timer = nullptr;
    net::FileDownload* m_download = nullptr;
    double m_total = 0;
};

} // namespace vorlik::app
