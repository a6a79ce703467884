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
// the file proves to be the one the template server publishes, opens it. Closing it ends the program
// (the start-up waits for closed()).
class UpdateWindow : public QWidget {
    Q_OBJECT
public:
    // `target`: where the new version is saved.
    UpdateWindow(Services& services, QString target, QWidget* parent = nullptr);
    ~UpdateWindow() override;

    // The file name the new version is saved under, in the program's folder.
    static QString targetFileName();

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

    std::unique_ptr<Ui::UpdateWindow> ui;
    QString m_target;
    QString m_address; // what the server names as the new version
    QString m_sha256;  // what the server publishes as its hash; empty when nothing usable
    QTimer* m_timer = nullptr;
    net::FileDownload* m_download = nullptr;
    double m_total = 0;
};

} // namespace vorlik::app
