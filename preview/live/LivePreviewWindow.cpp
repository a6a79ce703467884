#include "preview/live/LivePreviewWindow.h"

#include "app/BrowserView.h"
#include "framework/ui/ToolWindow.h"
#include "preview/live/LivePreview.h"
#include "preview/live/PreviewPage.h"
#include "ui_LivePreviewWindow.h"

#include <QEvent>
#include <QWebEngineView>

namespace vorlik::preview {
namespace {

constexpr int kWidths[] = {950, 990, 1920};

int indexOfWidth(int width) {
    for (int i = 0; i < 3; ++i)
        if (kWidths[i] == width)
            return i;
    return 0;
}

} // namespace

LivePreviewWindow::LivePreviewWindow(Services& services, QWidget* parent)
    : QWidget(parent), ui(std::make_unique<Ui::LivePreviewWindow>()) {
    ui->setupUi(this);
    setAttribute(Qt::WA_DeleteOnClose);
    m_preview = new LivePreview(services, this);
    connect(m_preview, &LivePreview::updated, this, &LivePreviewWindow::showResult);
    connect(m_preview, &LivePreview::followedChanged, this, [this] { m_widthChosen = false; });
    connect(ui->宽度组合框, &QComboBox::activated, this, [this] {
        m_widthChosen = true;
        draw();
    });
    showResult();
}

LivePreviewWindow::~LivePreviewWindow() = default;

void LivePreviewWindow::follow(ToolWindow* window) {
    m_preview->follow(window);
}

int LivePreviewWindow::columnWidth() const {
    return kWidths[std::clamp(ui->宽度组合框->currentIndex(), 0, 2)];
}

void LivePreviewWindow::showResult() {
    const PreviewResult& r = m_preview->result();
    ToolWindow* tool = m_preview->followed();
    ui->工具标签->setText(tool ? QStringLiteral("正在预览：") + tool->windowTitle() : QString());
    if (!m_widthChosen)
        ui->宽度组合框->setCurrentIndex(indexOfWidth(m_preview->toolWidth()));
    switch (r.kind) {
    case PreviewResult::Kind::Snippet:
        ui->状态标签->clear();
        break;
    case PreviewResult::Kind::Refused:
    case PreviewResult::Kind::Waiting:
        // The last good picture stays; the tool's message says why it is not redrawn.
        ui->状态标签->setText(r.message);
        break;
    case PreviewResult::Kind::Nothing:
        ui->状态标签->clear();
        ui->提示标签->setText(r.message);
        break;
    }
    draw();
}

void LivePreviewWindow::draw() {
    const QString snippet = m_preview->lastSnippet();
    if (snippet.isEmpty()) {
        if (m_preview->result().kind != PreviewResult::Kind::Nothing && m_preview->followed())
            ui->提示标签->setText(m_preview->result().message);
        ui->预览页->setCurrentWidget(ui->提示标签);
        m_shownSnippet.clear();
        return;
    }
    ui->预览页->setCurrentWidget(ui->预览区);
    if (!m_view || (snippet == m_shownSnippet && columnWidth() == m_shownWidth))
        return;
    m_shownSnippet = snippet;
    m_shownWidth = columnWidth();
    m_page->showSnippet(snippet, m_shownWidth);
}

void LivePreviewWindow::createView() {
    // Without web content (tests of other windows switch it off) the window still follows and says.
    if (m_view || !app::BrowserView::engineEnabled())
        return;
    m_view = new QWebEngineView(ui->预览区);
    m_view->setObjectName(QStringLiteral("预览网页"));
    m_view->setContextMenuPolicy(Qt::NoContextMenu);
    m_page = new PreviewPage(m_view);
    m_view->setPage(m_page);
    ui->预览区->layout()->addWidget(m_view);
    connect(m_page, &QWebEnginePage::loadFinished, this, &LivePreviewWindow::redrawn);
    m_shownSnippet.clear();
    draw();
}

void LivePreviewWindow::dropView() {
    delete m_view;
    m_view = nullptr;
    m_page = nullptr;
    m_shownSnippet.clear();
}

void LivePreviewWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!isMinimized())
        createView();
}

void LivePreviewWindow::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    dropView();
}

void LivePreviewWindow::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange)
        return;
    // Minimised, the page and its engine go; they come back with the window.
    if (isMinimized())
        dropView();
    else if (isVisible())
        createView();
}

} // namespace vorlik::preview
