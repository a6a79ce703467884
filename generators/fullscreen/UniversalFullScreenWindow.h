/*
 * Declares the window that owns the form and the UniversalFullScreen tool, which does the
 * generating.
 */
#pragma once

#include "ui/ToolWindow.h"
#include "generators/fullscreen/UniversalFullScreen.h"

#include <memory>

namespace Ui {
class UniversalFullScreenWindow;
}

namespace vorlik::fullscreen {

class UniversalFullScreenWindow : public ToolWindow {
    Q_OBJECT
public:
    explicit UniversalFullScreenWindow(Services& services, QWidget* parent = nullptr);
    // Defined in the .cpp, where the Ui class is complete for unique_ptr.
    ~UniversalFullScreenWindow() override;

    std::optional<Outcome> generate(const FormState& state) override;

private:
    void clear();

    std::unique_ptr<Ui::UniversalFullScreenWindow> ui;
    UniversalFullScreen m_tool;
};

} // namespace vorlik::fullscreen
