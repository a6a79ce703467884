#include "webtools/MainImageDownloaderWindow.h"

#include "framework/WorkProgress.h"
#include "ui/Fit.h"
#include "platform/Desktop.h"
#include "platform/Paths.h"
#include "ui_MainImageDownloaderWindow.h"
#include "webtools/MainImageDownloaderPictures.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>

namespace vorlik::webtools {

MainImageDownloaderWindow::MainImageDownloaderWindow(Services& services, QWidget* parent)
    : ToolWindow(services, parent), ui(std::make_unique<Ui::MainImageDownloaderWindow>()),
      m_progress(WorkProgress::make()), m_kinds(std::make_shared<DownloadKindProgress>()) {
    ui->setupUi(this);
    fit::fitHeightToControls(this);
    connectAction(ui->一键下载主图按钮, [this] { start(); });
    connect(ui->清除一键下载主图按钮1, &QPushButton::clicked, this, &MainImageDownloaderWindow::clear);
    connect(ui->取消下载按钮, &QPushButton::clicked, this, &MainImageDownloaderWindow::cancel);
    connect(ui->打开文件夹按钮, &QPushButton::clicked, this, [this] { platform::openOwnFolder(m_folder); });
    connect(m_progress.get(), &WorkProgress::advanced, this, [this](int done, int total) {
        ui->主图透明标签->setText(MainImageDownloader::kBusy + QStringLiteral(" %1/%2").arg(done).arg(total));
    });
    connect(m_kinds.get(), &DownloadKindProgress::advanced, this, &MainImageDownloaderWindow::showKind);
    connect(this, &ToolWindow::backgroundWorkDone, this, [this] { ui->取消下载按钮->setEnabled(false); });
    ui->主图宝贝地址编辑框->setFocus();
}

MainImageDownloaderWindow::~MainImageDownloaderWindow() = default;

void MainImageDownloaderWindow::start() {
    if (pendingWork() > 0)
        return; // one download at a time; the button is off meanwhile anyway
    const FormState state = formState();
    if (std::optional<Outcome> refusal = m_tool.check(state)) {
        apply(*refusal);
        return;
    }
    m_cancel = std::stop_source();
    // The work keeps both progresses alive while it winds down after the window has closed.
    MainImageDownloader::Job job{m_tool, platform::desktopDir(),
                                 [progress = m_progress](int done, int total) { progress->report(done, total); },
                                 4, decodedPicture,
                                 [kinds = m_kinds](const MainImageDownloader::KindProgress& p) { kinds->report(p); },
                                 m_cancel.get_token(), m_relativeScheme};
    QPointer<MainImageDownloaderWindow> self(this);
    runInBackground(
        [job = std::move(job), state, &services = services(), self] {
            const MainImageDownloader::Report report = job.report(state, services);
            const QString folder = report.files.isEmpty() ? QString() : QFileInfo(report.files.last().path).absolutePath();
            // Queued before the outcome: the folder button is ready when the closing message shows.
            QMetaObject::invokeMethod(self, [self, folder] {
                if (self)
                    self->finished(folder);
            });
            return report.outcome;
        },
        ui->一键下载主图按钮);
    ui->主图透明标签->setText(MainImageDownloader::kBusy);
    ui->下载进度条->setRange(0, 0); // busy until the page has been read
    ui->下载进度条->setFormat(QStringLiteral("正在读取宝贝页面"));
    ui->取消下载按钮->setEnabled(true);
}

void MainImageDownloaderWindow::showKind(int item, int items, int kind, int done, int total) {
    if (pendingWork() == 0)
        return; // a report that arrived after the end
    const QString what = MainImageDownloader::kindName(MainImageDownloader::Kind(kind)) +
                         QStringLiteral(" %1/%2").arg(done).arg(total);
    ui->下载进度条->setFormat(items > 1 ? QStringLiteral("第%1/%2个 ").arg(item).arg(items) + what : what);
    ui->下载进度条->setRange(0, std::max(total, 1));
    ui->下载进度条->setValue(done);
}

void MainImageDownloaderWindow::finished(const QString& folder) {
    ui->取消下载按钮->setEnabled(false);
    ui->下载进度条->setRange(0, 1);
    ui->下载进度条->setValue(folder.isEmpty() ? 0 : 1);
    ui->下载进度条->setFormat(m_cancel.stop_requested() ? QStringLiteral("已取消") : QStringLiteral("完成"));
    m_folder = folder;
    ui->打开文件夹按钮->setEnabled(!folder.isEmpty());
}

void MainImageDownloaderWindow::cancel() {
    m_cancel.request_stop();
    ui->取消下载按钮->setEnabled(false);
    ui->下载进度条->setFormat(QStringLiteral("正在取消..."));
}

void MainImageDownloaderWindow::clear() {
    ui->主图宝贝地址编辑框->clear();
    ui->批量宝贝地址编辑框->clear();
    if (pendingWork() == 0) {
        ui->主图透明标签->clear();
        ui->下载进度条->setRange(0, 1);
        ui->下载进度条->setValue(0);
        ui->下载进度条->setFormat(QString());
    }
    ui->主图宝贝地址编辑框->setFocus();
}

} // namespace vorlik::webtools
