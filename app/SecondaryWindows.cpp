#include "app/SecondaryWindows.h"

#include "app/HelpWindow.h"
#include "app/MainWindow.h"
#include "app/ToolLauncher.h"
#include "history/HistoryStore.h"
#include "history/HistoryWindow.h"
#include "history/ToolPatterns.h"
#include "platform/Desktop.h"
#include "preview/live/LivePreviewWindow.h"
#include "tools/ToolTable.h"
#include "ui/ToolWindow.h"
#include "vorlik/BuildConfig.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QSystemTrayIcon>

namespace vorlik::app {
namespace {

// The names the tray menu gives our windows (the tiles that open them say so in their rows).
constexpr QStringView kHistory = u"代码历史";
constexpr QStringView kLivePreview = u"实时预览";

} // namespace

SecondaryWindows::SecondaryWindows(MainWindow& main, Services& services, ToolLauncher& launcher)
    : m_main(main), m_services(services), m_launcher(launcher) {
    m_history = new history::Recorder(history::Store::defaultPath(), this);
    connect(&m_launcher, &ToolLauncher::windowOpened, this,
            [this](const tools::ToolEntry& entry, ToolWindow* window) {
                // Every snippet a tool window copies is kept; a history that cannot keep it says so once.
                const QString tool = entry.caption.toString();
                connect(window, &ToolWindow::outcomeApplied, this, [this, tool, window](const Outcome& outcome) {
                    if (std::optional<history::Entry> e =
                            history::entryFor(tool, window->appliedForm(), window->appliedBy(), outcome))
                        m_history->record(std::move(*e));
                });
                // F5 in a tool window opens the live preview on it, whether the main window is shown or not.
                connect(window, &ToolWindow::previewRequested, this, [this, window] { openLivePreview(window); });
            });
    connect(m_history, &history::Recorder::problem, this, [this](const QString& text) {
        if (m_historyProblems.contains(text))
            return;
        m_historyProblems.append(text);
        platform::showMessage(nullptr, Message{text, QStringLiteral("信息："), MessageIcon::Warning});
    });
    connect(m_history, &history::Recorder::recorded, this, [this] {
        if (m_historyWindow)
            m_historyWindow->refresh();
    });
    // The preview opened from the tile or the tray starts on the tool window used last.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (auto* tool = now ? qobject_cast<ToolWindow*>(now->window()) : nullptr)
            m_lastTool = tool;
    });

    m_trayMenu = new QMenu(&m_main);
    m_trayMenu->setObjectName(QStringLiteral("托盘菜单"));
    m_trayMenu->addAction(QStringLiteral("软件帮助"), &m_main, &MainWindow::helpRequested);
    m_trayMenu->addAction(QStringLiteral("访问官网"), this,
                          [] { platform::openUrl(QString::fromUtf8(config::kMakerSite)); });
    m_trayMenu->addAction(kHistory.toString(), this, &SecondaryWindows::openHistory);
    m_trayMenu->addAction(QStringLiteral("显示软件"), &m_main, &MainWindow::showCentred);
    m_hideAction = m_trayMenu->addAction(QStringLiteral("隐藏软件"), &m_main, &QWidget::hide);
    m_trayMenu->addAction(kLivePreview.toString(), this, [this] { openLivePreview(); });
    m_trayMenu->addAction(QStringLiteral("退出软件"), &m_main, &MainWindow::quit);
    // The same menu drops down from the title's menu button, also on desktops without a status area:
    // a window hidden there could never be shown again.
    connect(m_trayMenu, &QMenu::aboutToShow, this, &SecondaryWindows::offerHidingOnlyWithTray);
    offerHidingOnlyWithTray();
}

SecondaryWindows::~SecondaryWindows() {
    // They have no owner: they must not outlive the main window.
    delete m_help;
    delete m_historyWindow;
    delete m_livePreview;
}

std::function<void()> SecondaryWindows::opener(const tools::ToolEntry& entry) {
    if (entry.factory)
        return [this, &entry] {
            // A window just opened or raised is the one used last, before the seller has typed in it.
            if (ToolWindow* tool = m_launcher.open(entry))
                m_lastTool = tool;
        };
    switch (entry.opens) {
    case tools::OwnWindow::History:
        return [this] { openHistory(); };
    case tools::OwnWindow::LivePreview:
        return [this] { openLivePreview(); };
    case tools::OwnWindow::None:
        break;
    }
    return {};
}

HelpWindow* SecondaryWindows::helpWindow() const {
    return m_help;
}

history::HistoryWindow* SecondaryWindows::historyWindow() const {
    return m_historyWindow;
}

preview::LivePreviewWindow* SecondaryWindows::livePreviewWindow() const {
    return m_livePreview;
}

void SecondaryWindows::openHelp() {
    if (!m_help) {
        m_help = new HelpWindow;
        m_help->setAttribute(Qt::WA_DeleteOnClose);
        connect(m_help, &HelpWindow::closed, this, [this] {
            if (!m_quitting)
                m_main.show(); // brings back a main window hidden through the tray
        });
        m_help->show();
    } else {
        m_help->showNormal();
    }
    m_help->raise();
    m_help->activateWindow();
}

void SecondaryWindows::openHistory() {
    if (!m_historyWindow) {
        auto openTool = [this](const QString& tool) -> ToolWindow* {
            const tools::ToolEntry* entry = tools::findTool(tool);
            return entry && entry->factory ? m_launcher.open(*entry) : nullptr;
        };
        auto restore = [this](const QString& snippet, history::HistoryWindow::Restored done) {
            if (!m_learner)
                m_learner = new history::PatternLearner(m_services, this);
            m_learner->whenReady([snippet, done = std::move(done)](const history::Restorer& restorer) {
                QString error;
                const std::optional<history::Restored> restored = restorer.restore(snippet, &error);
                done(restored, error);
            });
        };
        // Only what makes the snippet again is entered: the tool's main action tells, off this thread.
        auto check = [this](const history::Restored& restored, const QString& snippet,
                            std::function<void(const history::Restored&)> then) {
            m_learner->check(restored, snippet, std::move(then));
        };
        m_historyWindow = new history::HistoryWindow(m_history->path(), openTool, restore, check);
        m_historyWindow->setAttribute(Qt::WA_DeleteOnClose);
        m_historyWindow->setWindowIcon(programIcon());
        m_historyWindow->show();
    } else {
        m_historyWindow->refresh();
        m_historyWindow->showNormal();
    }
    m_historyWindow->raise();
    m_historyWindow->activateWindow();
}

void SecondaryWindows::openLivePreview(ToolWindow* tool) {
    // F5 in a tool: the seller goes on typing there, and the preview comes up beside it.
    const bool fromTool = tool != nullptr;
    if (!m_livePreview)
        m_livePreview = new preview::LivePreviewWindow(m_services);
    m_livePreview->setAttribute(Qt::WA_ShowWithoutActivating, fromTool);
    if (m_livePreview->isVisible())
        m_livePreview->showNormal();
    else
        m_livePreview->show();
    if (!tool && m_lastTool && m_lastTool->isVisible())
        tool = m_lastTool;
    if (tool)
        m_livePreview->follow(tool);
    m_livePreview->raise();
    if (fromTool)
        tool->activateWindow();
    else
        m_livePreview->activateWindow();
}

void SecondaryWindows::showTrayIcon() {
    // Desktops without a status area (a bare X server) simply have no tray icon.
    if (m_tray || !QSystemTrayIcon::isSystemTrayAvailable())
        return;
    m_tray = new QSystemTrayIcon(programIcon(), &m_main);
    m_tray->setToolTip(QStringLiteral("Vorlik装修助手！"));
    m_tray->setContextMenu(m_trayMenu);
    connect(m_tray, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger)
            m_main.toggleVisible();
    });
    m_tray->show();
    offerHidingOnlyWithTray();
}

void SecondaryWindows::offerHidingOnlyWithTray() {
    m_hideAction->setVisible(m_tray && m_tray->isVisible() && QSystemTrayIcon::isSystemTrayAvailable());
}

void SecondaryWindows::closeForQuit() {
    m_quitting = true;
    if (m_historyWindow)
        m_historyWindow->close();
    if (m_tray)
        m_tray->hide();
}

} // namespace vorlik::app
