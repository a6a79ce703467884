#include "app/BrowserView.h"

#include "ui/WebEngine.h"
#include "ui/WebEngineModule.h"

#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageReader>
#include <QLabel>
#include <QRegion>
#include <QSaveFile>
#include <QTimer>
#include <QWindow>

namespace vorlik::app {

BrowserView::BrowserView(QWidget* parent) : QWidget(parent), m_still(new QLabel(this)) {
    // Until the page is there: the picture from the last run, or a plain white frame.
    m_still->setAutoFillBackground(true);
    QPalette white = m_still->palette();
    white.setColor(QPalette::Window, Qt::white);
    m_still->setPalette(white);
    m_still->setAlignment(Qt::AlignCenter);
}

namespace {

QByteArray stillPictureFormat(const QString& file) {
    return QFileInfo(file).suffix().toLower().toLatin1();
}

} // namespace

QImage readStillPicture(const QString& file) {
    if (!QFileInfo::exists(file))
        return {};
    // Read in the format its name says (saveStillPicture writes it so), without asking Qt's image plugins
    // what the file might be, which opens each of them before the window's first frame.
    QImageReader reader(file, stillPictureFormat(file));
    reader.setAutoDetectImageFormat(false);
    QImage picture = reader.read();
    // In the form a pixmap keeps, so that showing it converts nothing on the UI thread.
    if (picture.hasAlphaChannel() && picture.format() != QImage::Format_ARGB32_Premultiplied)
        picture.convertTo(QImage::Format_ARGB32_Premultiplied);
    return picture;
}

void BrowserView::setStillPictureFile(const QString& file) {
    m_stillFile = file;
    m_stillUnread = !m_pageDrawn;
}

void BrowserView::setStillPicture(QImage picture) {
    m_stillUnread = false;
    if (!m_pageDrawn && !picture.isNull())
        m_still->setPixmap(QPixmap::fromImage(std::move(picture)));
}

void BrowserView::showStillPictureFile() const {
    if (!m_stillUnread)
        return;
    m_stillUnread = false;
    if (!m_pageDrawn)
        m_still->setPixmap(QPixmap::fromImage(readStillPicture(m_stillFile)));
}

QPixmap BrowserView::stillPicture() const {
    showStillPictureFile();
    return m_page && m_page->isShown() ? QPixmap() : m_still->pixmap();
}

void BrowserView::showEvent(QShowEvent* event) {
    showStillPictureFile();
    QWidget::showEvent(event);
    if (web::engineEnabled() && m_engine == Engine::NotWanted) {
        m_engine = Engine::AfterFirstPaint;
        // Opening the engine takes a noticeable moment: wait until the window has been painted once.
        window()->installEventFilter(this);
    }
}

bool BrowserView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == window()) {
        switch (event->type()) {
        case QEvent::Paint:
            if (m_engine == Engine::AfterFirstPaint) {
                m_engine = Engine::Asked;
                QTimer::singleShot(0, this, &BrowserView::openModule);
            }
            break;
        case QEvent::WindowStateChange: // minimised, or back
        case QEvent::Hide:
        case QEvent::Show:
            updateLifecycle();
            break;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void BrowserView::openModule() {
    web::openEngine(this, [this](web::WebEngineModule* module) { createPage(module); });
}

void BrowserView::createPage(web::WebEngineModule* module) {
    if (!module) {
        if (m_still->pixmap().isNull())
            m_still->setText(QStringLiteral("网页组件无法加载，首页内容暂时不能显示"));
        return;
    }
    if (m_page)
        return;
    web::WebPage::Events events;
    events.loadStarted = [this] {
        m_pageDrawn = false;
        m_page->setFrozen(false); // a frozen page would never load
    };
    events.loadFinished = [this] {
        placePage();
        m_page->setShown(true);
        QTimer::singleShot(kFirstPictureMs, this, &BrowserView::pageDrawnNow);
    };
    events.visibleChanged = [this] { updateLifecycle(); };
    m_page = module->createPage(this, std::move(events));
    // Focus passing between this window and the page's is no activation change of this window.
    connect(qApp, &QGuiApplication::focusWindowChanged, this, &BrowserView::updateLifecycle);
    // Until the page has loaded, the picture stays in its place.
    m_page->setShown(false);
    placePage();
    if (!m_address.isEmpty())
        m_page->setUrl(m_address);
}

void BrowserView::pageDrawnNow() {
    if (m_pageDrawn || !m_page->isShown())
        return; // a later load finished as well, or the page stands still already
    m_pageDrawn = true;
    saveStillPicture();
    updateLifecycle();
    emit pageReady();
}

void BrowserView::saveStillPicture() {
    // Once a run, and only from a page in sight (a page out of sight has nothing to grab).
    if (m_stillSaved || m_stillFile.isEmpty() || !m_page->isShown() || !isVisible() || window()->isMinimized())
        return;
    m_stillSaved = true;
    // Opaque, as the page is: read back, it is drawn as it is, with nothing to convert.
    const QImage picture = m_page->grab().toImage().convertToFormat(QImage::Format_RGB32);
    QDir().mkpath(QFileInfo(m_stillFile).absolutePath());
    QSaveFile file(m_stillFile);
    if (!file.open(QIODevice::WriteOnly) || !picture.save(&file, stillPictureFormat(m_stillFile)) || !file.commit())
        qWarning("could not keep the home page's picture in %s", qPrintable(m_stillFile));
}

// The page runs while the seller works in this window. While the seller works in another one, the page
// stands still: a picture of it takes its place and the page itself is frozen, its timers and animations
// stopped instead of costing a core all day. In a hidden or minimised window the page stands still too: the
// page's window is embedded, and hiding the window that holds it would not tell the engine that nobody
// sees it, so the engine would go on drawing for nobody. It goes on where it stopped when the window is
// active again.
void BrowserView::updateLifecycle() {
    if (!m_page || !m_pageDrawn)
        return; // a page that is still loading runs, so that it can be drawn
    const bool inSight = isVisible() && !window()->isMinimized();
    // The page's own window holds the focus once the seller clicks into it: the seller still works here.
    const bool active = window()->isActiveWindow() || m_page->hasFocus();
    if (m_page->isShown() && !(inSight && active))
        standStill(inSight);
    else if (inSight && active && !m_page->isShown())
        resume();
    m_page->setFrozen(!m_page->isPageVisible());
}

void BrowserView::standStill(bool inSight) {
    // Out of sight there is nothing to take a picture of; the last one stays until the page runs again.
    if (inSight)
        m_still->setPixmap(m_page->grab());
    m_still->show();
    m_page->setShown(false); // the engine freezes only pages that cannot be seen
}

void BrowserView::resume() {
    // The page's window covers the picture as soon as it is shown.
    placePage();
    m_page->setShown(true);
}

bool BrowserView::isStandingStill() const {
    return m_page && m_pageDrawn && !m_page->isShown();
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
    if (m_page)
        m_page->setUrl(address);
}

void BrowserView::reload() {
    ++m_reloads;
    if (m_page)
        m_page->reload();
}

void BrowserView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placePage();
    m_still->setGeometry(rect());
}

void BrowserView::addCover(QWidget* control) {
    m_covers.append(control);
    placePage();
}

void BrowserView::placePage() {
    if (!m_page)
        return;
    m_page->widget()->setGeometry(rect());
    QRegion shown(rect());
    for (const QWidget* holder = parentWidget(); holder && !holder->isWindow(); holder = holder->parentWidget())
        shown &= QRect(mapFrom(holder, QPoint(0, 0)), holder->size());
    for (const QWidget* cover : std::as_const(m_covers)) {
        if (cover && cover->isVisible())
            shown -= QRect(mapFrom(window(), cover->mapTo(window(), QPoint(0, 0))), cover->size());
    }
    m_page->setShownRegion(shown);
}

} // namespace vorlik::app
