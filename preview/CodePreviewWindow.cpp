#include "preview/CodePreviewWindow.h"

#include "framework/ui/Fit.h"
#include "ui_CodePreviewWindow.h"

#include "check/Check.h"

#include <QClipboard>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QListWidget>
#include <QTextBlock>

namespace vorlik::preview {

CodePreviewWindow::CodePreviewWindow(Services& services, QWidget* parent)
    : ToolWindow(services, parent), ui(std::make_unique<Ui::CodePreviewWindow>()) {
    ui->setupUi(this);
    fit::fitHeightToControls(this);
    connectAction(ui->预览效果按钮, [this] { showPreview(); });
    connect(ui->清空预览效果代码按钮1, &QPushButton::clicked, this, &CodePreviewWindow::clear);
    connect(ui->检查代码按钮, &QPushButton::clicked, this, &CodePreviewWindow::checkCode);
    connect(ui->检查结果列表, &QListWidget::currentRowChanged, this, &CodePreviewWindow::selectFinding);
    connect(ui->检查结果列表, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { selectFinding(ui->检查结果列表->row(item)); });
    ui->检查结果列表->addItem(QStringLiteral("点“检查代码”，看看哪些代码会被店铺编辑器删掉、改坏或挡住页面。"));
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
            if (!openOwnFile(file))
                outcome = CodePreview::openFailed(file);
    }
    apply(outcome);
}

void CodePreviewWindow::checkCode() {
    m_checkedCode = ui->预览效果内容编辑框1->toPlainText();
    const QList<check::Finding> findings = check::run(m_checkedCode, ui->检查宽度组合框->currentText().toInt());
    QListWidget* list = ui->检查结果列表;
    const QSignalBlocker blocker(list);
    list->clear();
    m_findingRanges.clear();
    if (m_checkedCode.trimmed().isEmpty()) {
        list->addItem(QStringLiteral("没有代码可检查：先把代码粘贴到上面的框里。"));
        m_findingRanges.append({0, 0});
        return;
    }
    if (findings.isEmpty()) {
        list->addItem(QStringLiteral("没有发现问题，可以粘贴到店铺编辑器。"));
        m_findingRanges.append({0, 0});
        return;
    }
    for (const check::Finding& f : findings) {
        QString text = QStringLiteral("第 %1 行第 %2 列  %3：%4")
                           .arg(f.line)
                           .arg(f.column)
                           .arg(check::severityText(f.severity), f.message);
        if (!f.fix.isEmpty())
            text += QStringLiteral("（改为：%1）").arg(f.fix);
        auto* item = new QListWidgetItem(text, list);
        item->setToolTip(text);
        if (f.severity == check::Severity::Error)
            item->setForeground(QColor(0xC0, 0x00, 0x00));
        m_findingRanges.append({f.offset, f.length});
    }
}

void CodePreviewWindow::selectFinding(int row) {
    // Positions hold only for the code the list was made from.
    if (row < 0 || row >= m_findingRanges.size() || ui->预览效果内容编辑框1->toPlainText() != m_checkedCode)
        return;
    const auto [offset, length] = m_findingRanges[row];
    if (length == 0 && offset == 0)
        return;
    QTextCursor cursor = ui->预览效果内容编辑框1->textCursor();
    cursor.setPosition(int(offset));
    cursor.setPosition(int(offset + length), QTextCursor::KeepAnchor);
    ui->预览效果内容编辑框1->setTextCursor(cursor);
    ui->预览效果内容编辑框1->setFocus();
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
