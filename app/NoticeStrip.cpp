#include "app/NoticeStrip.h"

#include "framework/BackgroundWork.h"
#include "framework/Gbk.h"

#include <QAbstractTextDocumentLayout>
#include <QCoreApplication>
#include <QPainter>
#include <QPointer>
#include <QRasterWindow>
#include <QTextDocument>
#include <QTimer>
#include <QWindow>

namespace vorlik::app {

class NoticeStrip::Surface : public QRasterWindow {
public:
    explicit Surface(const NoticeStrip& strip) : m_strip(strip) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        m_strip.paintFrame(p);
    }

private:
    const NoticeStrip& m_strip;
};

NoticeStrip::NoticeStrip(QWidget* parent) : QWidget(parent), m_timer(new QTimer(this)) {
    m_timer->setInterval(kStepMs);
    m_timer->setTimerType(Qt::CoarseTimer);
    connect(m_timer, &QTimer::timeout, this, &NoticeStrip::step);
}

NoticeStrip::~NoticeStrip() {
    m_running.request_stop();
    if (m_surface)
        m_surface->disconnect(this);
}

void NoticeStrip::embedSurface() {
    // Made on the first step that has a line to move, after the main window's first frame: its native
    // windows (and those of the widgets around it) cost that frame a few milliseconds, and until then the
    // strip is a white line that paints itself. The desktop window that holds the strip's window is made
    // anew when the main window's web view first appears, and takes the strip's window with it: the strip
    // then embeds a new one.
    delete m_container;
    m_surface = new Surface(*this);
    m_container = QWidget::createWindowContainer(m_surface, this);
    m_container->setFocusPolicy(Qt::NoFocus);
    m_container->setGeometry(rect());
    m_container->show();
    connect(m_surface, &QObject::destroyed, this, [this] {
        m_surface = nullptr;
        QTimer::singleShot(0, this, &NoticeStrip::embedSurface);
    });
}

void NoticeStrip::repaintSurface() {
    if (m_surface)
        m_surface->update();
    else if (!m_container && !m_line.isNull())
        embedSurface();
    else
        update();
}

void NoticeStrip::paintEvent(QPaintEvent*) {
    if (m_container)
        return; // the strip's own window covers it
    QPainter p(this);
    paintFrame(p);
}

void NoticeStrip::setFetch(Fetch fetch) {
    m_fetch = std::move(fetch);
}

void NoticeStrip::setAddress(const QUrl& address) {
    m_address = address;
    load();
}

void NoticeStrip::reload() {
    ++m_reloads;
    load();
}

bool NoticeStrip::scrolling() const {
    return m_timer->isActive();
}

void NoticeStrip::load() {
    m_running.request_stop();
    const quint64 ticket = ++m_ticket;
    if (!m_fetch || !m_address.isValid() || m_address.isEmpty())
        return;
    QPointer<NoticeStrip> self(this);
    m_running = BackgroundWork::current().start(BackgroundWork::Lane::Preview,
                                                [self, ticket, address = m_address.toString(), fetch = m_fetch] {
                                                    const QByteArray page = fetch(address);
                                                    if (currentStopToken().stop_requested() || page.isEmpty())
                                                        return; // a failed read keeps what the strip shows
                                                    QMetaObject::invokeMethod(
                                                        qApp,
                                                        [self, ticket, html = gbk::decode(page)] {
                                                            if (self && ticket == self->m_ticket)
                                                                self->show(html);
                                                        },
                                                        Qt::QueuedConnection);
                                                });
}

QPixmap NoticeStrip::render(const QString& html, const QFont& font, int height, qreal pixelRatio) {
    QTextDocument doc;
    doc.setDefaultFont(font);
    doc.setDocumentMargin(0);
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    doc.setDefaultTextOption(option);
    doc.setHtml(html);
    if (doc.toPlainText().trimmed().isEmpty())
        return {};
    const QSizeF size = doc.size();
    QPixmap line(QSize(int(std::ceil(size.width())), height) * pixelRatio);
    line.setDevicePixelRatio(pixelRatio);
    line.fill(Qt::white);
    QPainter p(&line);
    p.translate(0, (height - size.height()) / 2);
    doc.drawContents(&p);
    return line;
}

QString NoticeStrip::text() const {
    QTextDocument doc;
    doc.setHtml(m_html);
    return doc.toPlainText().simplified();
}

void NoticeStrip::show(const QString& html) {
    // The line is laid out on the first step: the text enters from the right edge, so nothing of it shows
    // before, and an announcement that arrives while the program starts does not hold up its first frame.
    m_html = html;
    m_line = QPixmap();
    m_lineDue = true;
    m_offset = width();
    updateTimer();
    repaintSurface();
}

void NoticeStrip::step() {
    if (m_lineDue) {
        m_lineDue = false;
        m_line = render(m_html, font(), height(), devicePixelRatioF());
        if (m_line.isNull()) { // a page without text
            updateTimer();
            return;
        }
    }
    const int lineWidth = int(m_line.width() / m_line.devicePixelRatio());
    m_offset -= kStepPixels;
    if (m_offset < -lineWidth)
        m_offset = width();
    repaintSurface();
}

void NoticeStrip::paintFrame(QPainter& painter) const {
    painter.fillRect(rect(), Qt::white);
    if (!m_line.isNull())
        painter.drawPixmap(m_offset, 0, m_line);
}

QImage NoticeStrip::frame() const {
    QImage image(size() * devicePixelRatioF(), QImage::Format_RGB32);
    image.setDevicePixelRatio(devicePixelRatioF());
    QPainter p(&image);
    paintFrame(p);
    return image;
}

void NoticeStrip::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (m_container)
        m_container->setGeometry(rect());
}

void NoticeStrip::updateTimer() {
    // A minimised or hidden window costs nothing: the strip moves only while it can be seen.
    const QWidget* top = window();
    const bool visible = isVisible() && !top->isMinimized() && (m_lineDue || !m_line.isNull());
    if (visible && !m_timer->isActive())
        m_timer->start();
    else if (!visible)
        m_timer->stop();
}

void NoticeStrip::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    updateTimer();
}

void NoticeStrip::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    updateTimer();
}

void NoticeStrip::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange && !m_html.isEmpty())
        show(m_html);
}

} // namespace vorlik::app
