#include "app/BrowserView.h"

#include <QEvent>
#include <QLabel>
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
    m_still = new QLabel(this);
    m_still->hide();
    m_view = new QWebEngineView(this);
    m_view->setContextMenuPolicy(Qt::NoContextMenu);
    QWebEnginePage* page = m_view->page();
    connect(page, &QWebEnginePage::visibleChanged, this, &BrowserView::updateLifecycle);
    connect(page, &QWebEnginePage::loadStarted, this, [this] {
        m_pageDrawn = false;
        if (m_view->isHidden())
            resume(); // a page stood still while it loads would never be drawn
    });
    connect(page, &QWebEnginePage::loadFinished, this, [this] {
        QTimer::singleShot(kFirstPictureMs, this, [this] {
            m_pageDrawn = true;
            updateLifecycle();
        });
    });
    m_view->setGeometry(rect());
    if (!m_address.isEmpty())
        m_view->setUrl(m_address);
    m_view->show();
}

// The page runs while the seller works in this window. While the seller works in another one, the page
// stands still: a picture of it takes its place and the page itself is frozen, its timers and animations
// stopped instead of costing a core all day. In a hidden or minimised window the page is frozen too. It
// goes on where it stopped when the window is active again.
void BrowserView::updateLifecycle() {
    if (!m_view)
        return;
    const bool inSight = isVisible() && !window()->isMinimized();
    const bool active = window()->isActiveWindow();
    if (inSight && !active && m_pageDrawn && !m_view->isHidden())
        standStill();
    else if (active && m_view->isHidden())
        resume();
    QWebEnginePage* page = m_view->page();
    page->setLifecycleState(page->isVisible() ? QWebEnginePage::LifecycleState::Active
                                              : QWebEnginePage::LifecycleState::Frozen);
}

void BrowserView::standStill() {
    m_still->setPixmap(m_view->grab());
    m_still->setGeometry(rect());
    m_still->show();
    m_still->raise();
    m_view->hide(); // the engine freezes only pages that cannot be seen
}

void BrowserView::resume() {
    m_view->show();
    // The picture stays until the page has drawn itself again.
    QTimer::singleShot(kFirstPictureMs, m_still, [this] {
        if (!m_view->isHidden())
            m_still->hide();
    });
}

bool BrowserView::isStandingStill() const {
    return m_view && m_view->isHidden();
}

bool BrowserView::event(QEvent* event) {
    const bool handled = QWidget::event(event);
    // A window passes its activation on to the widgets it shows.
    if (event->type() == QEvent::WindowActivate || event->type() == QEvent::WindowDeactivate)
        updateLifecycle();
    return handled;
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
    if (m_still)
        m_still->setGeometry(rect());
}

} // namespace vorlik::app
