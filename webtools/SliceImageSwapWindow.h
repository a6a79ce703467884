#pragma once

#include "ui/ToolWindow.h"
#include "webtools/SliceImageSwap.h"

#include <memory>

namespace Ui {
class SliceImageSwapWindow;
}

namespace vorlik::webtools {

class SliceImageSwapWindow : public ToolWindow {
    Q_OBJECT
public:
    explicit SliceImageSwapWindow(Services& services, QWidget* parent = nullptr);
    ~SliceImageSwapWindow() override;

    std::optional<Outcome> generate(const FormState& state) override;

private:
    void clear();

    std::unique_ptr<Ui::SliceImageSwapWindow> ui;
    SliceImageSwap m_tool;
};

} // namespace vorlik::webtools
