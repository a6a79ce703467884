/*
 * Declares the window that owns the gap form and runs its ModuleGapRemover on it.
 */
#pragma once

#include "ui/ToolWindow.h"
#include "generators/video/ModuleGapRemover.h"

#include <memory>

namespace Ui {
class ModuleGapRemoverWindow;
}

namespace vorlik::video {

class ModuleGapRemoverWindow : public ToolWindow {
    Q_OBJECT
public:
    explicit ModuleGapRemoverWindow(Services& services, QWidget* parent = nullptr);
    ~ModuleGapRemoverWindow() override;

    std::optional<Outcome> generate(const FormState& state) override;

private:
    void clear();

    std::unique_ptr<Ui::ModuleGapRemoverWindow> ui;
    // Passed to connectFetching() in the constructor and to fetchNow() in generate(), so both
    // routes use the same checks and template.
    ModuleGapRemover m_tool;
};

} // namespace vorlik::video
