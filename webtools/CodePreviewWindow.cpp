#include "webtools/CodePreviewWindow.h"

#include "ui/Fit.h"
#include "ui_CodePreviewWindow.h"

#include <QClipboard>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QListWidget>
#include <QResizeEvent>
#include <QTextBlock>

namespace vorlik::preview {

CodePreviewWindow::CodePreviewWindow(Services& services, QWidget* parent)
    : ToolWindow(services, parent), ui(std::make_unique<Ui::CodePreviewWindow>()) {
    ui->setupUi(this);
    fit::fitHeightToControls(this);
    // Drawn at its smallest; it may grow, and the findings with it.
    m_baseSize = size();
    setMinimumSize(m_baseSize);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    for (QWidget* w : std::initializer_list<QWidget*>{ui->预览效果内容编辑框1, ui->检查结果列表, ui->检查结果标签,
                                                     ui->预览效果按钮, ui->清空预览效果代码按钮1, ui->检查代码按钮,
                                                     ui->修复代码按钮})
        m_baseGeometry.insert(w, w->geometry());
    connectAction(ui->预览效果按钮, [this] { showPreview(); });
    connect(ui->清空预览效果代码按钮1, &QPushButton::clicked, this, &CodePreviewWindow::clear);
    connect(ui->检查代码按钮, &QPushButton::clicked, this, &CodePreviewWindow::checkCode);
    connect(ui->修复代码按钮, &QPushButton::clicked, this, &CodePreviewWindow::mendCode);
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

int CodePreviewWindow::checkWidth() {
    // Our full-screen code sits in the page's full-screen container, whatever module holds it.
    if (check::isFullScreen(ui->预览效果内容编辑框1->toPlainText()))
        ui->检查宽度组合框->setCurrentText(QString::number(check::kFullScreenWidth));
    return ui->检查宽度组合框->currentText().toInt();
}

void CodePreviewWindow::checkCode() {
    const int width = checkWidth();
    m_checkedCode = ui->预览效果内容编辑框1->toPlainText();
    listFindings(check::run(m_checkedCode, width));
}

void CodePreviewWindow::mendCode() {
    const int width = checkWidth();
    const QString code = ui->预览效果内容编辑框1->toPlainText();
    const check::Mended mended = check::mend(code, width);
    if (mended.text != code) {
        // One edit of the document, so that Ctrl+Z brings the code back.
        QTextCursor cursor(ui->预览效果内容编辑框1->document());
        cursor.select(QTextCursor::Document);
        cursor.insertText(mended.text);
    }
    m_checkedCode = ui->预览效果内容编辑框1->toPlainText();
    listFindings(mended.left, mended.changes);
}

void CodePreviewWindow::listFindings(const QList<check::Finding>& findings, const QList<check::Change>& changes) {
    QListWidget* list = ui->检查结果列表;
    const QSignalBlocker blocker(list);
    list->clear();
    m_findingRanges.clear();
    auto addRow = [&](const QString& text, qsizetype offset = 0, qsizetype length = 0) {
        auto* item = new QListWidgetItem(text, list);
        item->setToolTip(text);
        m_findingRanges.append({offset, length});
        return item;
    };
    if (m_checkedCode.trimmed().isEmpty()) {
        ui->检查结果标签->clear();
        addRow(QStringLiteral("没有代码可检查：先把代码粘贴到上面的框里。"));
        return;
    }
    const auto errors = std::count_if(findings.begin(), findings.end(),
                                      [](const check::Finding& f) { return f.severity == check::Severity::Error; });
    const QString head = changes.isEmpty() ? QStringLiteral("检查结果：")
                                           : QStringLiteral("已修复 %1 处，还剩：").arg(changes.size());
    ui->检查结果标签->setText(head + (findings.isEmpty() ? QStringLiteral("没有发现问题")
                                                         : QStringLiteral("共 %1 处，错误 %2 处，提示 %3 处")
                                                               .arg(findings.size())
                                                               .arg(errors)
                                                               .arg(findings.size() - errors)));
    // What was changed, as it stood before: not a place in the code any more.
    for (const check::Change& c : changes) {
        QListWidgetItem* item = addRow(QStringLiteral("已修复  第 %1 行第 %2 列：%3 → %4")
                                           .arg(c.finding.line)
                                           .arg(c.finding.column)
                                           .arg(c.finding.message, c.done));
        item->setForeground(QColor(0x00, 0x70, 0x00));
    }
    if (findings.isEmpty()) {
        addRow(QStringLiteral("没有发现问题，可以粘贴到店铺编辑器。"));
        return;
    }
    for (const check::Finding& f : findings) {
        QString text = QStringLiteral("第 %1 行第 %2 列  %3：%4")
                           .arg(f.line)
                           .arg(f.column)
                           .arg(check::severityText(f.severity), f.message);
        if (!f.fix.isEmpty())
            text += QStringLiteral("（改为：%1）").arg(f.fix);
        QListWidgetItem* item = addRow(text, f.offset, f.length);
        if (f.severity == check::Severity::Error)
            item->setForeground(QColor(0xC0, 0x00, 0x00));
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

void CodePreviewWindow::resizeEvent(QResizeEvent* event) {
    ToolWindow::resizeEvent(event);
    if (m_baseGeometry.isEmpty())
        return;
    const int dw = std::max(0, width() - m_baseSize.width()), dh = std::max(0, height() - m_baseSize.height());
    auto place = [&](QWidget* w, int x, int y, int growWidth, int growHeight) {
        const QRect base = m_baseGeometry.value(w);
        w->setGeometry(base.x() + x, base.y() + y, base.width() + growWidth, base.height() + growHeight);
    };
    place(ui->预览效果内容编辑框1, 0, 0, dw, 0);
    place(ui->检查结果标签, 0, 0, dw, 0);
    place(ui->检查结果列表, 0, 0, dw, dh);
    for (QWidget* w : {static_cast<QWidget*>(ui->预览效果按钮), static_cast<QWidget*>(ui->清空预览效果代码按钮1),
                       static_cast<QWidget*>(ui->检查代码按钮), static_cast<QWidget*>(ui->修复代码按钮)})
        place(w, dw, 0, 0, 0);
}

void CodePreviewWindow::closeEvent(QCloseEvent* event) {
    ToolWindow::closeEvent(event);
    if (event->isAccepted())
        CodePreview::removeFile();
}

} // namespace vorlik::preview
