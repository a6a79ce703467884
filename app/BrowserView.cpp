#include "app/BrowserView.h"

#include <QEvent>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineView>

namespace vorlik::app {
namespace {
bool s_engineEnabled = true;
}

void BrowserView::setEngineEnabled(bool enabled) {
    s_engineEnabled = enabled;
}

bool BrowserView::engineEnabled() {
    return s_engineEnabled;
}

BrowserView::BrowserView(QWidget* parent) : QWidget(parent) {}

void BrowserView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (s_engineEnabled && !m_engineRequested) {
        m_engineRequested = true;
        // Starting the engine takes a noticeable moment: wait until the window has been painted once.
        window()->installEventFilter(this);
    }
}

bool BrowserView::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Paint && watched == window()) {
        watched->removeEventFilter(this);
        QTimer::singleShot(0, this, &BrowserView::createEngine);
    }
    return QWidget::eventFilter(watched, event);
}

void BrowserView::createEngine() {
    m_view = new QWebEngineView(this);
    m_view->setContextMenuPolicy(Qt::NoContextMenu);
    // A page that cannot be seen (window hidden to the tray or minimised) is frozen: its timers and
    // animations stop instead of costing a core while the seller works elsewhere.
    QWebEnginePage* page = m_view->page();
    connect(page, &QWebEnginePage::visibleChanged, page, [page](bool visible) {
        page->setLifecycleState(visible ? QWebEnginePage::LifecycleState::Active
                                        : QWebEnginePage::LifecycleState::Frozen);
    });
    m_view->setGeometry(rect());
    if (!m_address.isEmpty())
        m_view->setUrl(m_address);
    m_view->show();
}

void BrowserView::setAddress(const QUrl& address) {
    m_address = address;
    if (m_view)
        m_view->setUrl(address);
}

void BrowserView::reload() {
    ++m_reloads;
    if (m_view)
        m_view->reload();
}

void BrowserView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (m_view)
        m_view->setGeometry(rect());
}

} // namespace vorlik::app
