#pragma once

#include <QObject>
#include <QPointer>
#include <QStringList>

#include <functional>

class QAction;
class QMenu;
class QSystemTrayIcon;

namespace vorlik {
class Services;
class ToolWindow;
namespace history {
class HistoryWindow;
class Recorder;
class PatternLearner;
} // namespace history
namespace preview {
class LivePreviewWindow;
}
namespace tools {
struct ToolEntry;
}
} // namespace vorlik

namespace vorlik::app {

class HelpWindow;
class MainWindow;
class ToolLauncher;

// The program's windows beside the main window, and its tray icon: help, 代码历史 (with the recorder that
// keeps every snippet a tool window copies, and the learner that restoring asks), 实时预览 (on the tool
// window used last, or on the one whose F5 asked), the tray icon and its menu. The main window owns it
// and its tiles and buttons ask it; it opens tool windows through the launcher.
class SecondaryWindows : public QObject {
    Q_OBJECT
public:
    SecondaryWindows(MainWindow& main, Services& services, ToolLauncher& launcher);
    ~SecondaryWindows() override;

    // What the tile of a row of the table of tools opens: the row's tool window, or a window of ours
    // named by the row; empty for a tile that opens nothing.
    std::function<void()> opener(const tools::ToolEntry& entry);

    // Opens the help window non-modal, or raises it when it is open already.
    void openHelp();
    HelpWindow* helpWindow() const;
    // Opens "代码历史", or raises it.
    void openHistory();
    history::HistoryWindow* historyWindow() const;
    history::Recorder& historyRecorder() const { return *m_history; }
    // Opens "实时预览" non-modal (or raises it), following `tool`, else the tool window used last.
    void openLivePreview(ToolWindow* tool = nullptr);
    preview::LivePreviewWindow* livePreviewWindow() const;

    QMenu* trayMenu() const { return m_trayMenu; }
    // "隐藏软件": offered only while the tray icon is there to bring the window back.
    QAction* hideAction() const { return m_hideAction; }
    QSystemTrayIcon* trayIcon() const { return m_tray; }
    // Puts the icon into the desktop's status area, where the desktop has one.
    void showTrayIcon();

    // The program ends: 代码历史 closes, the tray icon goes, and a help window closing brings nothing back.
    void closeForQuit();

private:
    void offerHidingOnlyWithTray();

    MainWindow& m_main;
    Services& m_services;
    ToolLauncher& m_launcher;
    QPointer<HelpWindow> m_help;
    history::Recorder* m_history = nullptr;
    QPointer<history::HistoryWindow> m_historyWindow;
    history::PatternLearner* m_learner = nullptr; // made at the first restore
    QStringList m_historyProblems;                 // said once each
    QPointer<preview::LivePreviewWindow> m_livePreview;
    QPointer<ToolWindow> m_lastTool;
    QMenu* m_trayMenu = nullptr;
    QAction* m_hideAction = nullptr;
    QSystemTrayIcon* m_tray = nullptr;
    bool m_quitting = false;
};

} // namespace vorlik::app
