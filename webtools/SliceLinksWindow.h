#pragma once

#include "ui/ToolWindow.h"
#include "webtools/SliceLinks.h"

#include <memory>

namespace Ui {
class SliceLinksWindow;
}

namespace vorlik::webtools {

class SliceLinksWindow : public ToolWindow {
    Q_OBJECT
public:
    explicit SliceLinksWindow(Services& services, QWidget* parent = nullptr);
    ~SliceLinksWindow() override;

    std::optional<Outcome> generate(const FormState& state) override;

private:
    void clear();
    bool eventFilter(QObject* watched, QEvent* event) override;

    std::unique_ptr<Ui::SliceLinksWindow> ui;
    SliceLinks m_tool;
};

} // namespace vorlik::webtools
