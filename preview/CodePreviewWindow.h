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
    // Runs the snippet check on the box's code and lists what it finds; a click on a finding selects
    // its text in the box.
    void checkCode();
    void selectFinding(int row);

    std::unique_ptr<Ui::CodePreviewWindow> ui;
    CodePreview m_tool;
    QList<std::pair<qsizetype, qsizetype>> m_findingRanges; // per list row: offset and length in the box
    QString m_checkedCode;                                  // what the list was made from
};

} // namespace vorlik::preview
