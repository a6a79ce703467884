#pragma once

#include "framework/ui/ToolWindow.h"
#include "preview/CodePreview.h"

#include <memory>

namespace Ui {
class CodePreviewWindow;
}

namespace vorlik::preview {

class CodePreviewWindow : public ToolWindow {
    Q_OBJECT
public:
    explicit CodePreviewWindow(Services& services, QWidget* parent = nullptr);
    ~CodePreviewWindow() override;

    std::optional<Outcome> generate(const FormState& state) override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void showPreview();
    void clear();

    std::unique_ptr<Ui::CodePreviewWindow> ui;
    CodePreview m_tool;
};

} // namespace vorlik::preview
