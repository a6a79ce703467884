#pragma once

#include "ui/ToolWindow.h"
#include "webtools/SlicePathConverter.h"

#include <memory>

namespace Ui {
class SlicePathConverterWindow;
}

namespace vorlik::webtools {

class SlicePathConverterWindow : public ToolWindow {
    Q_OBJECT
public:
    explicit SlicePathConverterWindow(Services& services, QWidget* parent = nullptr);
    ~SlicePathConverterWindow() override;

    std::optional<Outcome> generate(const FormState& state) override;

private:
    void clear();

    std::unique_ptr<Ui::SlicePathConverterWindow> ui;
    SlicePathConverter m_tool;
};

} // namespace vorlik::webtools
