#pragma once

#include "ui/ToolWindow.h"
#include "webtools/SliceGapRemover.h"

#include <memory>

namespace Ui {
class SliceGapRemoverWindow;
}

namespace vorlik::webtools {

class SliceGapRemoverWindow : public ToolWindow {
    Q_OBJECT
public:
    explicit SliceGapRemoverWindow(Services& services, QWidget* parent = nullptr);
    ~SliceGapRemoverWindow() override;

    std::optional<Outcome> generate(const FormState& state) override;

private:
    void clear();

    std::unique_ptr<Ui::SliceGapRemoverWindow> ui;
    SliceGapRemover m_tool;
};

} // namespace vorlik::webtools
