#pragma once

#include "framework/ui/ToolWindow.h"
#include "webtools/MainImageDownloader.h"

#include <memory>

namespace Ui {
class MainImageDownloaderWindow;
}

namespace vorlik {
class WorkProgress;
}

namespace vorlik::webtools {

class MainImageDownloaderWindow : public ToolWindow {
    Q_OBJECT
public:
    explicit MainImageDownloaderWindow(Services& services, QWidget* parent = nullptr);
    ~MainImageDownloaderWindow() override;

    // How far the running download has come, picture by picture; the status label shows it.
    const WorkProgress& progress() const { return *m_progress; }

private:
    // The checks run here at once; the page and the pictures are fetched in the background.
    void start();
    void clear();

    std::unique_ptr<Ui::MainImageDownloaderWindow> ui;
    MainImageDownloader m_tool;
    std::shared_ptr<WorkProgress> m_progress;
};

} // namespace vorlik::webtools
