/*
 * A tool window that owns its controls and the tool object its generate override calls.
 */
#pragma once

#include "ui/ToolWindow.h"
#include "generators/video/BackToTop.h"

#include <memory>

namespace Ui {
class BackToTopWindow;
}

namespace vorlik::video {

class BackToTopWindow : public ToolWindow {
    Q_OBJECT
public:
    explicit BackToTopWindow(Services& services, QWidget* parent = nullptr);
    ~BackToTopWindow() override;

    std::optional<Outcome> generate(const FormState& state) override;

private:
    // Ui::BackToTopWindow is incomplete here, so the destructor must be defined where the full
    // type is known.
    std::unique_ptr<Ui::BackToTopWindow> ui;
    BackToTop m_tool;
};

} // namespace vorlik::video
