#pragma once

#include <QUrl>
#include <QWidget>

class QWebEngineView;

namespace vorlik::app {

// An embedded browser. The engine is created only when the program allows it: tests and the
// command line switch it off and still see which address was loaded and when pages were reloaded.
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

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QWebEngineView* m_view = nullptr;
    QUrl m_address;
    int m_reloads = 0;
};

} // namespace vorlik::app
