#include "preview/CodePreviewWindow.h"

#include "framework/ui/Fit.h"
#include "platform/Desktop.h"
#include "ui_CodePreviewWindow.h"

#include <QClipboard>
#include <QCloseEvent>
#include <QGuiApplication>

namespace vorlik::preview {

CodePreviewWindow::CodePreviewWindow(Services& services, QWidget* parent)
    : ToolWindow(services, parent), ui(std::make_unique<Ui::CodePreviewWindow>()) {
    ui->setupUi(this);
    fit::fitHeightToControls(this);
    connectAction(ui->预览效果按钮, [this] { showPreview(); });
    connect(ui->清空预览效果代码按钮1, &QPushButton::clicked, this, &CodePreviewWindow::clear);
    // Sellers come here right after a generation: the code is waiting on the clipboard.
    ui->预览效果内容编辑框1->setPlainText(QGuiApplication::clipboard()->text());
    ui->预览效果内容编辑框1->setFocus();
}

CodePreviewWindow::~CodePreviewWindow() = default;

std::optional<Outcome> CodePreviewWindow::generate(const FormState& state) {
    return m_tool.generate(state);
}

void CodePreviewWindow::showPreview() {
    Outcome outcome = m_tool.generate(formState());
    if (!outcome.refused()) {
        const QStringList files = std::exchange(outcome.links, {});
        for (const QString& file : files)
            if (!platform::openOwnFile(file))
                outcome = CodePreview::openFailed(file);
    }
    apply(outcome);
}

void CodePreviewWindow::clear() {
    ui->预览效果内容编辑框1->clear();
    ui->预览效果内容编辑框1->setFocus();
}

void CodePreviewWindow::closeEvent(QCloseEvent* event) {
    ToolWindow::closeEvent(event);
    if (event->isAccepted())
        CodePreview::removeFile();
}

} // namespace vorlik::preview
