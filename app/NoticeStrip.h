#pragma once

#include <QPixmap>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <stop_token>

class QPainter;
class QTimer;

namespace vorlik::app {

// The title area's one-line announcement: the text of the announcement page, scrolling from right to
// left. An embedded browser repainting the page's own scroll kept a core busy all day; this draws the
// page's text once and moves the picture, only while the strip can be seen.
//
// Once it moves, the picture moves in a window of its own inside the strip. A window that holds a web view (the main
// window's home page) composes all of itself for every repaint of any of its widgets, which at this
// frame rate costs a core's fifth on a desktop without a graphics card; a step of the strip's own
// window redraws the strip alone.
class NoticeStrip : public QWidget {
    Q_OBJECT
public:
    // Fetches an address's bytes on a worker thread; empty bytes mean the fetch failed.
    using Fetch = std::function<QByteArray(const QString& address)>;

    explicit NoticeStrip(QWidget* parent = nullptr);
    ~NoticeStrip() override;

    // Without a fetch (tests, the command line) the strip loads nothing and stays empty.
    void setFetch(Fetch fetch);
    void setAddress(const QUrl& address);
    QUrl address() const { return m_address; }
    // Reads the page again; the strip keeps its old text until the new one is there.
    void reload();
    int reloadCount() const { return m_reloads; }

    // The announcement as the strip shows it (plain text), and whether it is moving now.
    QString text() const;
    bool scrolling() const;
    // What the strip shows now.
    QImage frame() const;

    // The page's text and colours laid out in one line; empty for a page without text.
    static QPixmap render(const QString& html, const QFont& font, int height, qreal pixelRatio);

    static constexpr int kStepPixels = 2;
    static constexpr int kStepMs = 40; // 50 px/s, as fast as the page's own scroll

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    class Surface;

    void paintFrame(QPainter& painter) const;
    void embedSurface();
    void repaintSurface();
    void load();
    void show(const QString& html);
    void step();
    void updateTimer();

    Fetch m_fetch;
    QUrl m_address;
    int m_reloads = 0;
    quint64 m_ticket = 0;
    std::stop_source m_running;
    QString m_html;
    QPixmap m_line;
    bool m_lineDue = false; // laid out on the next step
    int m_offset = 0;
    QTimer* m_timer = nullptr;
    Surface* m_surface = nullptr;
    QWidget* m_container = nullptr;
};

} // namespace vorlik::app
