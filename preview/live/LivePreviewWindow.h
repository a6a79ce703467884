#pragma once

#include <QPointer>
#include <QWidget>

#include <memory>

namespace Ui {
class LivePreviewWindow;
}

namespace vorlik {
class Services;
class ToolWindow;
namespace web {
class DocumentPage;
}
} // namespace vorlik

namespace vorlik::preview {

class LivePreview;

// "实时预览": the snippet of the tool window used last, on a shop page, redrawn as the seller types.
// The page is drawn by the web-engine module, which is opened when the window first needs it; the page
// exists only while the window is shown and not minimised.
class LivePreviewWindow : public QWidget {
    Q_OBJECT
public:
    explicit LivePreviewWindow(Services& services, QWidget* parent = nullptr);
    ~LivePreviewWindow() override;

    LivePreview& preview() const { return *m_preview; }
    // Follows `window` (F5 in it).
    void follow(ToolWindow* window);

    // The column width the page is drawn at.
    int columnWidth() const;
    // What the page shows now (empty before the first snippet, and while there is no page).
    QString shownSnippet() const { return m_shownSnippet; }
    // Whether the page exists now.
    bool hasPage() const { return !m_pageWidget.isNull(); }
    // A picture of the page as it shows now (null without a page).
    QPixmap pagePicture() const;
    // How much smaller than its width the page is drawn to fit the window (1: as it is).
    double pageZoom() const { return m_zoom; }
    // The whole text of the status line under the page (the line shows it cut to its width; its tooltip
    // holds it all), and whether it is shown as an alarm (red: errors, or a form the tool refuses).
    const QString& statusText() const { return m_status; }
    bool statusAlarms() const { return m_statusAlarm; }

signals:
    // The page has finished loading a new snippet or width.
    void redrawn();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // The page is drawn smaller when its width does not fit the window, so that the seller sees it whole.
    void fitPage();
    void showResult();
    void setStatus(const QString& text, bool alarm);
    void elideStatus();
    void draw();
    void createPage();
    void dropPage();

    std::unique_ptr<Ui::LivePreviewWindow> ui;
    LivePreview* m_preview = nullptr;
    web::DocumentPage* m_page = nullptr; // lives as long as m_pageWidget
    QPointer<QWidget> m_pageWidget;
    bool m_engineRequested = false;
    QString m_shownSnippet;
    int m_shownWidth = 0;
    bool m_widthChosen = false; // by the seller, for the tool followed now
    double m_zoom = 1;
    QString m_status;
    bool m_statusAlarm = false;
};

} // namespace vorlik::preview
