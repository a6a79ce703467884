#pragma once

#include <QPointer>
#include <QWidget>

#include <memory>

class QWebEngineView;

namespace Ui {
class LivePreviewWindow;
}

namespace vorlik {
class Services;
class ToolWindow;
} // namespace vorlik

namespace vorlik::preview {

class LivePreview;
class PreviewPage;

// "实时预览": the snippet of the tool window used last, on a shop page, redrawn as the seller types.
// The web view exists only while the window is shown and not minimised.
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
    // What the page shows now (empty before the first snippet).
    QString shownSnippet() const { return m_shownSnippet; }
    QWebEngineView* view() const { return m_view; }

signals:
    // The page has finished loading a new snippet or width.
    void redrawn();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void showResult();
    void draw();
    void createView();
    void dropView();

    std::unique_ptr<Ui::LivePreviewWindow> ui;
    LivePreview* m_preview = nullptr;
    QWebEngineView* m_view = nullptr;
    PreviewPage* m_page = nullptr;
    QString m_shownSnippet;
    int m_shownWidth = 0;
    bool m_widthChosen = false; // by the seller, for the tool followed now
};

} // namespace vorlik::preview
