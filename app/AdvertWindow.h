#pragma once

#include <QWidget>

#include <memory>

class QTimer;

namespace Ui {
class AdvertWindow;
}

namespace vorlik {
class Services;
}

namespace vorlik::app {

// The frameless advertisement that slides up into the bottom-right corner of the screen. A click on
// the picture opens the advertised page; "不再显示" keeps it away for the rest of the day.
class AdvertWindow : public QWidget {
    Q_OBJECT
public:
    // What the window shows, fetched before it is built (off the UI thread at start-up).
    struct Content {
        QString page;       // the advertised page, opened on a click
        QByteArray picture; // the picture's bytes; empty when it could not be fetched
    };
    // Fetches the advertisement and its picture; safe on any thread.
    static Content fetch(Services& services);

    // `settingsFile`: the 配置.ini that remembers the day the seller declined it.
    AdvertWindow(Services& services, QString settingsFile, const Content& content, QWidget* owner);
    // Fetches the content first.
    AdvertWindow(Services& services, QString settingsFile, QWidget* owner);
    ~AdvertWindow() override;

    // Slides the window up from below the screen's bottom edge to its rest position; returns when it
    // is there.
    void slideIn();
    QPoint restPosition() const;

    Ui::AdvertWindow& form() const { return *ui; }
    QString pageAddress() const { return m_page; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void decline();
    void fadeOut();

    std::unique_ptr<Ui::AdvertWindow> ui;
    Services& m_services;
    QString m_settingsFile;
    QString m_page;
    int m_taskbarHeight = 0;
    QTimer* m_fade = nullptr;
    int m_fadeStep = 0;
};

} // namespace vorlik::app
