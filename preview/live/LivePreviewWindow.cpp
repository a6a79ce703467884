/*
 * Turns each result of the followed tool into a status line, a hint text and a web page. Updates
 * from the preview and the seller's width choice both end in showResult(), which settles the
 * width, sets the status and then calls draw(). The page comes and goes with the window's
 * visibility, so drawing has to work without one: draw() records a snippet as shown only once it
 * has been handed to a page, and a page created later therefore loads the latest snippet.
 */
#include "preview/live/LivePreviewWindow.h"

#include "ui/ToolWindow.h"
#include "ui/WebEngine.h"
#include "ui/WebEngineModule.h"
#include "platform/Desktop.h"
#include "preview/live/LivePreview.h"
#include "preview/live/PreviewDocument.h"
#include "ui_LivePreviewWindow.h"

#include <QEvent>
#include <QLayout>
#include <QPixmap>

namespace vorlik::preview {
namespace {

constexpr int kWidths[] = {950, 990, 1920};

// A width not in the table falls back to the first entry: 990 gives index 1, while 800 gives 0 and
// is drawn as 950.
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
    // QComboBox emits activated for a user's pick but not for setCurrentIndex(), so the width set
    // by showResult() does not count as the seller's choice.
    connect(ui->宽度组合框, &QComboBox::activated, this, [this] {
        m_widthChosen = true;
        showResult();
    });
    showResult();
}

// Defined here because destroying the unique_ptr needs the complete Ui type, which the header only
// declares.
LivePreviewWindow::~LivePreviewWindow() = default;

void LivePreviewWindow::follow(ToolWindow* window) {
    m_preview->follow(window);
}

int LivePreviewWindow::columnWidth() const {
    // A combo box without a selection reports -1, which the clamp turns into the first width.
    return kWidths[std::clamp(ui->宽度组合框->currentIndex(), 0, 2)];
}

QPixmap LivePreviewWindow::pagePicture() const {
    return m_pageWidget ? m_page->grab() : QPixmap();
}

void LivePreviewWindow::showResult() {
    const PreviewResult& r = m_preview->result();
    ToolWindow* tool = m_preview->followed();
    ui->工具标签->setText(tool ? QStringLiteral("正在预览：") + tool->windowTitle() : QString());
    // Comes before the switch and draw(), since both read columnWidth() from the combo box.
    if (!m_widthChosen)
        ui->宽度组合框->setCurrentIndex(indexOfWidth(m_preview->toolWidth()));
    switch (r.kind) {
    case PreviewResult::Kind::Snippet: {
        // What the shop editor will drop or break, which the picture may not show.
        bool errors = false;
        const QString found = LivePreview::findingsText(r.html, columnWidth(), &errors);
        setStatus(found, errors);
        break;
    }
    case PreviewResult::Kind::Refused:
        // The last good picture stays; the tool's message says why it is not redrawn.
        setStatus(r.message, true);
        break;
    case PreviewResult::Kind::Waiting:
        setStatus(r.message, false);
        break;
    case PreviewResult::Kind::Nothing:
        setStatus({}, false);
        ui->提示标签->setText(r.message);
        break;
    }
    draw();
}

void LivePreviewWindow::setStatus(const QString& text, bool alarm) {
    m_status = text;
    m_statusAlarm = alarm;
    ui->状态标签->setStyleSheet(alarm ? QStringLiteral("color:#c00;") : QString());
    ui->状态标签->setToolTip(text);
    elideStatus();
}

void LivePreviewWindow::elideStatus() {
    // One line, whatever the text: the page above keeps its height.
    QString line = m_status;
    // The pair is replaced first, so that a Windows line end becomes one space instead of two.
    line.replace(QLatin1String("\r\n"), QLatin1String(" ")).replace(u'\n', u' ').replace(u'\r', u' ');
    ui->状态标签->setText(ui->状态标签->fontMetrics().elidedText(line, Qt::ElideRight, ui->状态标签->width()));
}

void LivePreviewWindow::draw() {
    // Taken from the last snippet rather than the current result, so a refused or waiting result
    // leaves the picture in place.
    const QString snippet = m_preview->lastSnippet();
    if (snippet.isEmpty()) {
        // For Nothing, showResult() has already set this label; the other kinds need their message
        // here when there is no snippet to draw yet.
        if (m_preview->result().kind != PreviewResult::Kind::Nothing && m_preview->followed())
            ui->提示标签->setText(m_preview->result().message);
        ui->预览页->setCurrentWidget(ui->提示标签);
        m_shownSnippet.clear();
        return;
    }
    ui->预览页->setCurrentWidget(ui->预览区);
    fitPage();
    // Unrelated updates do not reload the page; a change of snippet or width does.
    if (!m_pageWidget || (snippet == m_shownSnippet && columnWidth() == m_shownWidth))
        return;
    m_shownSnippet = snippet;
    m_shownWidth = columnWidth();
    m_page->setDocument(previewDocument(snippet, m_shownWidth), previewBaseUrl());
}

void LivePreviewWindow::fitPage() {
    // The page's own scroll bar stays beside it.
    constexpr int kScrollBar = 20;
    const int available = ui->预览页->width() - kScrollBar;
    // With a 950 column the view is 1010 wide, so 808 available pixels give a zoom of 0.8. The
    // page is never enlarged, nor shrunk below a quarter.
    m_zoom = std::clamp(double(available) / viewWidthFor(columnWidth()), 0.25, 1.0);
    if (m_pageWidget)
        m_page->setZoom(m_zoom);
}

void LivePreviewWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    fitPage();
    elideStatus();
}

void LivePreviewWindow::createPage() {
    // Without web content (tests of other windows switch it off) the window still follows and says.
    if (m_pageWidget || m_engineRequested || !web::engineEnabled())
        return;
    // Hiding and showing the window while the engine is still opening must not send a second
    // request.
    m_engineRequested = true;
    // Opened once per program, on a worker: the window is there and follows at once, the page comes
    // when the engine is ready.
    web::openEngine(this, [this](web::WebEngineModule* engine) {
        m_engineRequested = false;
        // The window may have been hidden or minimised meanwhile; the next show or restore calls
        // createPage() again.
        if (!isVisible() || isMinimized() || m_pageWidget)
            return;
        if (!engine) {
            ui->预览页->setCurrentWidget(ui->提示标签);
            ui->提示标签->setText(QStringLiteral("网页组件无法加载，效果暂时不能显示"));
            return;
        }
        web::DocumentPage::Events events;
        events.loadFinished = [this](bool) { emit redrawn(); };
        events.openLink = [](const QUrl& address) { platform::openUrl(address.toString()); };
        m_page = engine->createDocumentPage(ui->预览区, std::move(events));
        m_pageWidget = m_page->widget();
        m_pageWidget->setObjectName(QStringLiteral("预览网页"));
        ui->预览区->layout()->addWidget(m_pageWidget);
        // The new page is blank, so draw() must not take the snippet as already shown.
        m_shownSnippet.clear();
        fitPage();
        draw();
    });
}

void LivePreviewWindow::dropPage() {
    delete m_pageWidget;
    // The QPointer clears itself when the widget is deleted, but this raw pointer would dangle.
    m_page = nullptr;
    m_shownSnippet.clear();
}

void LivePreviewWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!isMinimized())
        createPage();
}

void LivePreviewWindow::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    dropPage();
}

void LivePreviewWindow::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange)
        return;
    // Minimised, the page and its engine work go; they come back with the window.
    if (isMinimized())
        dropPage();
    else if (isVisible())
        createPage();
}

} // namespace vorlik::preview
