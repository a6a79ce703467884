#pragma once

#include "ui/ToolWindow.h"
#include "webtools/MainImageDownloader.h"

#include <memory>
#include <stop_token>

namespace Ui {
class MainImageDownloaderWindow;
}

namespace vorlik {
class WorkProgress;
}

namespace vorlik::webtools {

// How far a download has come by kind ("详情图 12/40"), reported on a worker and received on the UI
// thread, like WorkProgress; shared by the window and its work, so a closed window leaves the work
// something to report to. It only sends, so whichever lets go last may delete it.
class DownloadKindProgress : public QObject {
    Q_OBJECT
public:
    void report(const MainImageDownloader::KindProgress& p) {
        emit advanced(p.item, p.items, int(p.kind), p.done, p.total);
    }

signals:
    void advanced(int item, int items, int kind, int done, int total);
};

class MainImageDownloaderWindow : public ToolWindow {
    Q_OBJECT
public:
    explicit MainImageDownloaderWindow(Services& services, QWidget* parent = nullptr);
    ~MainImageDownloaderWindow() override;

    // How far the running download has come, picture by picture; the status label shows it.
    const WorkProgress& progress() const { return *m_progress; }

    // The relative-address scheme the window's downloads give "//host/…" addresses of today's pages
    // (tests that serve plain http on loopback set "http").
    void setRelativeScheme(const QString& scheme) { m_relativeScheme = scheme; }

private:
    // The checks run here at once; the page and the pictures are fetched in the background.
    void start();
    void clear();
    void cancel();
    void showKind(int item, int items, int kind, int done, int total);
    void finished(const QString& folder);

    std::unique_ptr<Ui::MainImageDownloaderWindow> ui;
    MainImageDownloader m_tool;
    std::shared_ptr<WorkProgress> m_progress;
    std::shared_ptr<DownloadKindProgress> m_kinds;
    std::stop_source m_cancel;
    QString m_folder; // where the last download saved
    QString m_relativeScheme = QStringLiteral("https");
};

} // namespace vorlik::webtools
