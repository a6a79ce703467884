#include "webtools/MainImageDownloaderWindow.h"

#include "framework/WorkProgress.h"
#include "framework/ui/Fit.h"
#include "platform/Paths.h"
#include "ui_MainImageDownloaderWindow.h"
#include "webtools/MainImageDownloaderPictures.h"

namespace vorlik::webtools {

MainImageDownloaderWindow::MainImageDownloaderWindow(Services& services, QWidget* parent)
    : ToolWindow(services, parent), ui(std::make_unique<Ui::MainImageDownloaderWindow>()),
      m_progress(WorkProgress::make()) {
    ui->setupUi(this);
    fit::fitHeightToControls(this);
    connectAction(ui->一键下载主图按钮, [this] { start(); });
    connect(ui->清除一键下载主图按钮1, &QPushButton::clicked, this, &MainImageDownloaderWindow::clear);
    connect(m_progress.get(), &WorkProgress::advanced, this, [this](int done, int total) {
        ui->主图透明标签->setText(MainImageDownloader::kBusy + QStringLiteral(" %1/%2").arg(done).arg(total));
    });
    ui->主图宝贝地址编辑框->setFocus();
}

MainImageDownloaderWindow::~MainImageDownloaderWindow() = default;

void MainImageDownloaderWindow::start() {
    if (pendingWork() > 0)
        return; // one download at a time; the button is off meanwhile anyway
    // The work keeps the progress alive while it winds down after the window has closed.
    const MainImageDownloader::Job job{m_tool, platform::desktopDir(),
                                       [progress = m_progress](int done, int total) { progress->report(done, total); },
                                       4, decodedPicture};
    if (startFetching(job, ui->一键下载主图按钮))
        ui->主图透明标签->setText(MainImageDownloader::kBusy);
}

void MainImageDownloaderWindow::clear() {
    ui->主图宝贝地址编辑框->clear();
    if (pendingWork() == 0)
        ui->主图透明标签->clear();
    ui->主图宝贝地址编辑框->setFocus();
}

} // namespace vorlik::webtools
