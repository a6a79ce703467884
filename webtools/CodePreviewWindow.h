#pragma once

#include "check/Check.h"
#include "ui/ToolWindow.h"
#include "webtools/CodePreview.h"

#include <QHash>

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
    // The code box and the findings list grow with the window; the buttons keep to the box's right edge.
    void resizeEvent(QResizeEvent* event) override;

private:
    void showPreview();
    void clear();
    // Runs the snippet check on the box's code and lists what it finds, with their count above the
    // list; a click on a finding selects its text in the box. Full-screen code is checked at the
    // full-screen width.
    void checkCode();
    // Applies every fix at once (one undoable edit of the box), then lists what was changed and what
    // is left.
    void mendCode();
    int checkWidth();
    void listFindings(const QList<check::Finding>& findings, const QList<check::Change>& changes = {});
    void selectFinding(int row);

    std::unique_ptr<Ui::CodePreviewWindow> ui;
    CodePreview m_tool;
    QList<std::pair<qsizetype, qsizetype>> m_findingRanges; // per list row: offset and length in the box
    QString m_checkedCode;                                  // what the list was made from
    QSize m_baseSize;                                       // the window as drawn
    QHash<QWidget*, QRect> m_baseGeometry;                  // the controls that move or grow with it
};

} // namespace vorlik::preview
