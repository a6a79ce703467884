#pragma once

#include "framework/ui/ToolWindow.h"
#include "webtools/MainImageDownloader.h"

#include <memory>

namespace Ui {
class MainImageDownloaderWindow;
}

namespace vorlik::webtools {

class MainImageDownloaderWindow : public ToolWindow {
    Q_OBJECT
public:
    explicit MainImageDownloaderWindow(Services& services, QWidget* parent = nullptr);
    ~MainImageDownloaderWindow() override;

    std::optional<Outcome> generate(const FormState& state) override;

private:
    // The checks run here at once; the page and the pictures are fetched in the background.
    void start();
    void clear();

    bool m_downloading = false;

    std::unique_ptr<Ui::MainImageDownloaderWindow> ui;
    MainImageDownloader m_tool;
};

} // namespace vorlik::webtools
