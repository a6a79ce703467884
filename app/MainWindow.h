#pragma once

#include <QPoint>
#include <QWidget>

#include <array>
#include <memory>

class QAction;
class QIcon;
class QImage;
class QMenu;
class QSystemTrayIcon;
class QTimer;

namespace Ui {
class MainWindow;
}

namespace vorlik {
class Services;
namespace history {
class HistoryWindow;
class Recorder;
class PatternLearner;
} // namespace history
class ToolWindow;
namespace preview {
class LivePreviewWindow;
}
} // namespace vorlik

namespace vorlik::app {

class HelpWindow;
class PictureButton;
class SecondaryWindows;
class ToolLauncher;

// The program's icon (windows, tray, desktop entry).
QIcon programIcon();
// Where the home page's picture is kept from one run to the next.
QString homePictureFile();

// The frameless launcher window: sidebar, title area, home page and the four tile pages.
class MainWindow : public QWidget {
    Q_OBJECT
public:
    explicit MainWindow(Services& services, QWidget* parent = nullptr);
    ~MainWindow() override;

    Ui::MainWindow& form() const { return *ui; }
    ToolLauncher& launcher() const { return *m_launcher; }
    // Help, 代码历史, 实时预览 and the tray icon with its menu.
    SecondaryWindows& windows() const { return *m_windows; }
    QMenu* trayMenu() const;
    // "隐藏软件": offered only while the tray icon is there to bring the window back.
    QAction* hideAction() const;
    QSystemTrayIcon* trayIcon() const;
    QTimer* counterTimer() const { return m_counterTimer; }
    HelpWindow* helpWindow() const;
    preview::LivePreviewWindow* livePreviewWindow() const;

    // The home page's picture from the last run (homePictureFile()), read elsewhere; otherwise the window
    // reads it when it first shows.
    void setHomePicture(QImage picture);
    // Puts the icon into the desktop's status area, where the desktop has one, once the window has been
    // drawn (at once when it has).
    void installTrayIcon();
    // Whether the window has been drawn once; drawn() says when (its icon is set by then).
    bool hasBeenDrawn() const { return m_drawn; }
    // Keeps the counter page read at start and shows its count now and every 5 s (使用次数时钟).
    void setVisitCounterPage(const QString& page);
    // Opens the help window non-modal, or raises it when it is open already.
    void openHelp();
    // Opens "代码历史" (tile and tray menu), or raises it.
    void openHistory();
    history::HistoryWindow* historyWindow() const;
    history::Recorder& historyRecorder() const;
    // Opens "实时预览" non-modal (or raises it), following `tool` when one is given (F5 in a tool window).
    void openLivePreview(ToolWindow* tool = nullptr);

    // The look the window starts with: home page, no page markers, no divider, every sidebar entry usable.
    void showHomeState();
    // Reads the announcement and the home page (again).
    void loadPages();
    // Shows the window restored and centred on its screen (tray icon, "显示软件").
    void showCentred();
    // Another start of the program asked for this copy: the window comes to the front and says, in a box
    // that holds nothing up, that the program runs already.
    void showForSecondStart();
    // The tray icon's left click: hides a visible window, shows a hidden one restored and centred.
    void toggleVisible();
    // Ends the program at once: tool windows close, then quitRequested() is emitted.
    void quit();

signals:
    void quitRequested();
    void helpRequested();
    // The window's first frame is on screen.
    void drawn();

protected:
    void closeEvent(QCloseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void firstFrameDrawn();
    void buildTiles();
    // The sidebar's entries, top to bottom.
    std::array<PictureButton*, 6> sidebar() const;
    void selectSidebar(PictureButton* selected);
    void showTilePage(int page, PictureButton* sidebarEntry, bool markers);
    void showCodePage(int page);
    void showHome();
    void popUpMenuUnderButton();
    void showVisitCount();

    std::unique_ptr<Ui::MainWindow> ui;
    ToolLauncher* m_launcher = nullptr;
    QTimer* m_counterTimer = nullptr;
    QString m_counterPage;
    bool m_quitting = false;
    bool m_drawn = false;
    bool m_trayWanted = false;
    bool m_dragging = false;
    QPoint m_dragOffset;
    std::unique_ptr<SecondaryWindows> m_windows; // first to go: its windows go before this one's form
};

} // namespace vorlik::app
