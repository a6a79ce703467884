#pragma once

#include <QUrl>
#include <QWidget>

class QLabel;
class QWebEngineView;

namespace vorlik::app {

// An embedded browser. The engine starts only once the view has been shown, so that it does not hold up
// the first appearance of the window, and only when the program allows it: tests and the command line
// switch it off and still see which address was loaded and when pages were reloaded.
class BrowserView : public QWidget {
    Q_OBJECT
public:
    explicit BrowserView(QWidget* parent = nullptr);

    static void setEngineEnabled(bool enabled);
    static bool engineEnabled();

    void setAddress(const QUrl& address);
    QUrl address() const { return m_address; }
    void reload();
    int reloadCount() const { return m_reloads; }
    // Whether a still picture stands in the page's place (the seller works in another window).
    bool isStandingStill() const;

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void createEngine();
    void updateLifecycle();
    void standStill();
    void resume();

    // A page that has loaded is given this long to draw itself before a picture of it is taken.
    static constexpr int kFirstPictureMs = 500;

    QWebEngineView* m_view = nullptr;
    QLabel* m_still = nullptr;
    bool m_pageDrawn = false;
    bool m_engineRequested = false;
    QUrl m_address;
    int m_reloads = 0;
};

} // namespace vorlik::app
