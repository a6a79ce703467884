#include "webtools/MainImageDownloaderWindow.h"

#include "framework/ui/Fit.h"
#include "platform/Paths.h"
#include "ui_MainImageDownloaderWindow.h"

#include <QPointer>

namespace vorlik::webtools {

MainImageDownloaderWindow::MainImageDownloaderWindow(Services& services, QWidget* parent)
    : ToolWindow(services, parent), ui(std::make_unique<Ui::MainImageDownloaderWindow>()) {
    ui->setupUi(this);
    fit::fitHeightToControls(this);
    connectAction(ui->一键下载主图按钮, [this] { start(); });
    connect(ui->清除一键下载主图按钮1, &QPushButton::clicked, this, &MainImageDownloaderWindow::clear);
    connect(this, &ToolWindow::backgroundWorkDone, this, [this] { m_downloading = false; });
    ui->主图宝贝地址编辑框->setFocus();
}

MainImageDownloaderWindow::~MainImageDownloaderWindow() = default;

std::optional<Outcome> MainImageDownloaderWindow::generate(const FormState& state) {
    return m_tool.download(state, services(), platform::desktopDir());
}

void MainImageDownloaderWindow::start() {
    if (m_downloading)
        return; // one download at a time; the button is off meanwhile anyway
    const FormState state = formState();
    if (auto refusal = m_tool.check(state)) {
        apply(*refusal);
        return;
    }
    m_downloading = true;
    ui->主图透明标签->setText(MainImageDownloader::kBusy);
    QPointer<QLabel> status(ui->主图透明标签);
    auto progress = [status](int done, int total) {
        QMetaObject::invokeMethod(status, [status, done, total] {
            if (status)
                status->setText(MainImageDownloader::kBusy + QStringLiteral(" %1/%2").arg(done).arg(total));
        });
    };
    runInBackground([tool = m_tool, state, folder = platform::desktopDir(), progress,
                     &services = services()] { return tool.download(state, services, folder, progress); },
                    ui->一键下载主图按钮);
}

void MainImageDownloaderWindow::clear() {
    ui->主图宝贝地址编辑框->clear();
    if (!m_downloading)
        ui->主图透明标签->clear();
    ui->主图宝贝地址编辑框->setFocus();
}

} // namespace vorlik::webtools
