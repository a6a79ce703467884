#include "app/BrowserView.h"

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

BrowserView::BrowserView(QWidget* parent) : QWidget(parent) {
    if (s_engineEnabled) {
        m_view = new QWebEngineView(this);
        m_view->setContextMenuPolicy(Qt::NoContextMenu);
        m_view->setGeometry(rect());
    }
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
