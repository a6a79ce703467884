/*
 * Declares the window that owns the hot spot form and forwards generation to its
 * HotSpotBorderRemover.
 */
#pragma once

#include "ui/ToolWindow.h"
#include "generators/video/HotSpotBorderRemover.h"

#include <memory>

namespace Ui {
class HotSpotBorderRemoverWindow;
}

namespace vorlik::video {

class HotSpotBorderRemoverWindow : public ToolWindow {
    Q_OBJECT
public:
    explicit HotSpotBorderRemoverWindow(Services& services, QWidget* parent = nullptr);
    ~HotSpotBorderRemoverWindow() override;

    std::optional<Outcome> generate(const FormState& state) override;

private:
    void clear();

    // Type incomplete in this header, hence the destructor is declared here and defaulted in the
    // source file.
    std::unique_ptr<Ui::HotSpotBorderRemoverWindow> ui;
    HotSpotBorderRemover m_tool;
};

} // namespace vorlik::video
