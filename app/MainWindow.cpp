#include "app/MainWindow.h"

#include "app/StartupSequence.h"

#include "app/BrowserView.h"
#include "app/HelpWindow.h"
#include "app/NoticeStrip.h"
#include "app/Panel.h"
#include "app/PictureButton.h"
#include "app/SecondaryWindows.h"
#include "app/ShellRules.h"
#include "app/ToolLauncher.h"
#include "framework/Services.h"
#include "platform/Desktop.h"
#include "tools/ToolTable.h"
#include "ui/WebEngine.h"
#include "ui_MainWindow.h"
#include "vorlik/BuildConfig.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QWindow>

namespace vorlik::app {
namespace {

constexpr int kTitleAreaHeight = 36;
constexpr int kColumns[] = {14, 133, 252, 371, 490};
constexpr int kRows[] = {15, 120, 225};
const QColor kRule(0xe8, 0xe8, 0xe8); // the lines under the title and above the bottom bar

QString site(const char* path = "") {
    return QString::fromUtf8(config::kMakerSite) + QString::fromUtf8(path);
}

} // namespace

QString homePictureFile() {
    // Uncompressed: read while Qt starts, where decoding a PNG took three times as long and held up Qt's own
    // start on the other core.
    return QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/首页.ppm");
}

QIcon programIcon() {
    return QIcon(QStringLiteral(":/vorlik/vorlik.svg"));
}

MainWindow::MainWindow(Services& services, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint), ui(std::make_unique<Ui::MainWindow>()) {
    ui->setupUi(this);
    setFixedSize(737, 440);
    ui->图片框2->setFill(PictureButton::sidebarColour());
    ui->图片框2->setLabelText(QColor(0x8a, 0x90, 0x9c), 11);
    ui->分割线图片框->setTopLine(kRule);
    ui->分割线图片框1->setFill(QColor(0xf5, 0xf6, 0xf8));
    ui->分割线图片框1->setTopLine(kRule);
    ui->分割线图片框1->setLabelText(QColor(0x88, 0x88, 0x88), 11);
    m_launcher = new ToolLauncher(services, this);
    m_windows = std::make_unique<SecondaryWindows>(*this, services, *m_launcher);

    using Look = PictureButton::Look;
    ui->软件主界面按钮->setLook(Look::Logo);
    for (PictureButton* b : sidebar())
        b->setLook(Look::Sidebar);
    ui->第一页按钮->setLook(Look::Marker);
    ui->第二页按钮->setLook(Look::Marker);
    ui->png按钮1->setLook(Look::Badge);
    ui->菜单按钮->setToolTip(QStringLiteral("菜单"));
    ui->最小化按钮->setToolTip(QStringLiteral("最小化"));
    ui->关闭软件按钮->setToolTip(QStringLiteral("关闭软件"));
    ui->软件设置按钮->setToolTip(QStringLiteral("帮助说明"));

    const QString server = QString::fromUtf8(config::kTemplateServer);
    ui->公告文本滚动_超文本浏览框->setAddress(QUrl(server + QStringLiteral("/ruanjian/1.9/gonggao.html")));
    // After the address, so that the announcement is first read by the start-up (reload), after the first frame.
    if (web::engineEnabled()) // web content on: what tests and the command line switch off
        ui->公告文本滚动_超文本浏览框->setFetch(
            [&services](const QString& address) { return services.httpGet(address); });
    ui->轮播首焦_超文本浏览框->setAddress(QUrl(server + QStringLiteral("/ruanjian/1.9/lunbo_shoujiao/")));
    if (web::engineEnabled()) { // the home page as it looked at the last run, until it has loaded
        ui->轮播首焦_超文本浏览框->setStillPictureFile(homePictureFile());
        // Earlier versions kept the picture as a PNG: the new picture replaces it.
        connect(
            ui->轮播首焦_超文本浏览框, &BrowserView::pageReady, this,
            [] { QFile::remove(QFileInfo(homePictureFile()).path() + QStringLiteral("/首页.png")); },
            Qt::SingleShotConnection);
    }
    ui->轮播首焦_超文本浏览框->addCover(ui->分割线图片框1); // the bottom bar

    buildTiles();

    connect(ui->软件主界面按钮, &QAbstractButton::clicked, this, &MainWindow::showHome);
    connect(ui->代码生成按钮, &QAbstractButton::clicked, this, [this] {
        showTilePage(1, ui->代码生成按钮, true);
        showCodePage(1);
    });
    connect(ui->其他工具按钮, &QAbstractButton::clicked, this, [this] { showTilePage(3, ui->其他工具按钮, false); });
    connect(ui->活动模块按钮, &QAbstractButton::clicked, this, [this] { showTilePage(4, ui->活动模块按钮, false); });
    connect(ui->查看教程按钮, &QAbstractButton::clicked, this, [this] {
        selectSidebar(ui->查看教程按钮);
        platform::openUrl(site("/forum-56-1.html"));
    });
    connect(ui->访问官网按钮, &QAbstractButton::clicked, this, [this] {
        selectSidebar(ui->访问官网按钮);
        platform::openUrl(site());
    });
    connect(ui->官方店铺按钮, &QAbstractButton::clicked, this, [this] {
        selectSidebar(ui->官方店铺按钮);
        platform::openUrl(QString::fromUtf8(config::kShop1));
        platform::openUrl(QString::fromUtf8(config::kShop2));
    });
    connect(ui->第一页按钮, &QAbstractButton::clicked, this, [this] { showCodePage(1); });
    connect(ui->第二页按钮, &QAbstractButton::clicked, this, [this] { showCodePage(2); });
    connect(ui->软件设置按钮, &QAbstractButton::clicked, this, &MainWindow::helpRequested);
    connect(this, &MainWindow::helpRequested, this, &MainWindow::openHelp);
    connect(ui->菜单按钮, &QAbstractButton::clicked, this, &MainWindow::popUpMenuUnderButton);
    connect(ui->最小化按钮, &QAbstractButton::clicked, this, &QWidget::showMinimized);
    connect(ui->关闭软件按钮, &QAbstractButton::clicked, this, &MainWindow::quit);

    m_counterTimer = new QTimer(this);
    m_counterTimer->setObjectName(QStringLiteral("使用次数时钟"));
    connect(m_counterTimer, &QTimer::timeout, this, &MainWindow::showVisitCount);


    showHomeState();
}

MainWindow::~MainWindow() = default;

std::array<PictureButton*, 6> MainWindow::sidebar() const {
    return {ui->代码生成按钮, ui->其他工具按钮, ui->活动模块按钮, ui->查看教程按钮, ui->访问官网按钮, ui->官方店铺按钮};
}

QMenu* MainWindow::trayMenu() const {
    return m_windows->trayMenu();
}

QAction* MainWindow::hideAction() const {
    return m_windows->hideAction();
}

QSystemTrayIcon* MainWindow::trayIcon() const {
    return m_windows->trayIcon();
}

history::HistoryWindow* MainWindow::historyWindow() const {
    return m_windows->historyWindow();
}

history::Recorder& MainWindow::historyRecorder() const {
    return m_windows->historyRecorder();
}

void MainWindow::openHistory() {
    m_windows->openHistory();
}

void MainWindow::buildTiles() {
    for (const tools::ToolEntry& entry : tools::toolTable()) {
        QWidget* page = ui->高级选择夹1->widget(entry.page);
        auto* tile = new PictureButton(page);
        tile->setObjectName(entry.tile.toString());
        tile->setLook(PictureButton::Look::Tile);
        tile->setText(entry.caption.toString());
        tile->setGeometry(kColumns[entry.column - 1], kRows[entry.row - 1], 100, 100);
        if (std::function<void()> open = m_windows->opener(entry))
            connect(tile, &QAbstractButton::clicked, this, std::move(open));
    }
}

void MainWindow::setHomePicture(QImage picture) {
    ui->轮播首焦_超文本浏览框->setStillPicture(std::move(picture));
}

void MainWindow::installTrayIcon() {
    // Asking the desktop for its status area takes a moment: not before the first frame.
    m_trayWanted = true;
    if (!m_drawn)
        return;
    m_windows->showTrayIcon();
}

void MainWindow::setVisitCounterPage(const QString& page) {
    m_counterPage = page;
    m_counterTimer->start(5000);
    showVisitCount();
}

void MainWindow::showVisitCount() {
    // The page is read once per start; the timer only puts its count back into the label.
    ui->使用次数值标签->setText(rules::visitCount(m_counterPage));
}

HelpWindow* MainWindow::helpWindow() const {
    return m_windows->helpWindow();
}

void MainWindow::openHelp() {
    m_windows->openHelp();
}

preview::LivePreviewWindow* MainWindow::livePreviewWindow() const {
    return m_windows->livePreviewWindow();
}

void MainWindow::openLivePreview(ToolWindow* tool) {
    m_windows->openLivePreview(tool);
}

void MainWindow::showHomeState() {
    ui->第一页按钮->hide();
    ui->第二页按钮->hide();
    ui->高级选择夹1->setCurrentIndex(0);
    ui->分割线图片框->hide();
    for (PictureButton* b : sidebar())
        b->setEnabled(true);
}

void MainWindow::selectSidebar(PictureButton* selected) {
    for (PictureButton* b : sidebar())
        b->setEnabled(b != selected);
}

void MainWindow::showTilePage(int page, PictureButton* sidebarEntry, bool markers) {
    selectSidebar(sidebarEntry);
    ui->第一页按钮->setVisible(markers);
    ui->第二页按钮->setVisible(markers);
    ui->高级选择夹1->setCurrentIndex(page);
    ui->分割线图片框->show();
    ui->分割线图片框->raise();
}

void MainWindow::showCodePage(int page) {
    ui->高级选择夹1->setCurrentIndex(page);
    ui->第一页按钮->setEnabled(page != 1);
    ui->第二页按钮->setEnabled(page != 2);
}

void MainWindow::showHome() {
    ui->第一页按钮->hide();
    ui->第二页按钮->hide();
    ui->代码生成按钮->setEnabled(true);
    ui->高级选择夹1->setCurrentIndex(0);
    ui->分割线图片框->hide();
    loadPages();
}

void MainWindow::loadPages() {
    ui->公告文本滚动_超文本浏览框->reload();
    ui->轮播首焦_超文本浏览框->reload();
}

void MainWindow::paintEvent(QPaintEvent*) {
    QPainter(this).fillRect(rect(), Qt::white);
    if (!m_drawn) {
        m_drawn = true;
        QTimer::singleShot(0, this, &MainWindow::firstFrameDrawn);
    }
}

void MainWindow::firstFrameDrawn() {
    // The icon is drawn from SVG, which needs a plugin and its library: they wait until now.
    setWindowIcon(programIcon());
    if (m_trayWanted)
        installTrayIcon();
    emit drawn();
}

void MainWindow::showCentred() {
    // Placed before it is shown: a window not yet on screen is mapped where it belongs at once.
    if (QScreen* s = screen())
        move(s->availableGeometry().center() - rect().center());
    showNormal();
    raise();
    activateWindow();
}

void MainWindow::showForSecondStart() {
    showCentred();
    platform::showMessageWithoutWaiting(this, StartupSequence::secondStartMessage());
}

void MainWindow::toggleVisible() {
    // A minimised window still counts as visible: the click hides it, the next one brings it back.
    if (isVisible())
        hide();
    else
        showCentred();
}

void MainWindow::popUpMenuUnderButton() {
    const QRect b = ui->菜单按钮->geometry();
    m_windows->trayMenu()->popup(QPoint(x() + b.left(), y() + b.top() + b.height()));
}

void MainWindow::quit() {
    m_quitting = true;
    close();
}

void MainWindow::closeEvent(QCloseEvent* event) {
    if (!m_quitting) {
        // A close request from the system (Alt+F4, the taskbar) asks first.
        const Message question{QStringLiteral("关闭软件，请点击‘确定’\r\n\r\n继续使用，请点击‘取消’"),
                               QStringLiteral("是否退出软件？"), MessageIcon::Question};
        if (platform::showMessage(this, question, platform::Buttons::OkCancel) != platform::Answer::Ok) {
            event->ignore();
            return;
        }
        m_quitting = true;
    }
    m_launcher->closeAll();
    m_windows->closeForQuit();
    event->accept();
    emit quitRequested();
}

void MainWindow::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && event->position().y() < kTitleAreaHeight) {
        if (windowHandle() && windowHandle()->startSystemMove())
            return;
        m_dragging = true;
        m_dragOffset = event->globalPosition().toPoint() - frameGeometry().topLeft();
    }
    QWidget::mousePressEvent(event);
}

void MainWindow::mouseMoveEvent(QMouseEvent* event) {
    if (m_dragging)
        move(event->globalPosition().toPoint() - m_dragOffset);
    QWidget::mouseMoveEvent(event);
}

void MainWindow::mouseReleaseEvent(QMouseEvent* event) {
    m_dragging = false;
    QWidget::mouseReleaseEvent(event);
}

} // namespace vorlik::app
