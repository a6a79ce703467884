#include "app/AdvertWindow.h"

#include "app/ShellRules.h"
#include "framework/Services.h"
#include "net/TemplateServer.h"
#include "platform/Desktop.h"
#include "platform/IniFile.h"
#include "platform/Taskbar.h"
#include "ui_AdvertWindow.h"

#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPixmap>
#include <QScreen>
#include <QTimer>

namespace vorlik::app {

namespace {

constexpr int kSlideStep = 5;
constexpr int kFadeSteps = 51;
constexpr int kFadeIntervalMs = 15;
constexpr int kFadeDelayMs = 1000;

QScreen* screenOf(const QWidget* window) {
    QScreen* s = window->screen();
    return s ? s : QGuiApplication::primaryScreen();
}

// Lets the program's other windows react for about `ms` milliseconds.
void runEventsFor(int ms) {
    const QDeadlineTimer deadline(ms);
    do
        QCoreApplication::processEvents(QEventLoop::AllEvents, int(qMax<qint64>(1, deadline.remainingTime())));
    while (!deadline.hasExpired());
}

} // namespace

AdvertWindow::Content AdvertWindow::fetch(Services& services) {
    const rules::AdvertLinks links = rules::advertLinks(services.remoteText(QLatin1String(net::paths::kCarouselPage)));
    Content content;
    content.page = links.page;
    if (rules::isWebAddress(links.picture))
        content.picture = services.comHttpGet(links.picture);
    return content;
}

AdvertWindow::AdvertWindow(Services& services, QString settingsFile, QWidget* owner)
    : AdvertWindow(services, std::move(settingsFile), fetch(services), owner) {}

AdvertWindow::AdvertWindow(Services& services, QString settingsFile, const Content& content, QWidget* owner)
    : QWidget(owner, Qt::Tool | Qt::FramelessWindowHint), ui(std::make_unique<Ui::AdvertWindow>()),
      m_services(services), m_settingsFile(std::move(settingsFile)) {
    ui->setupUi(this);
    setFixedSize(size());
    setAttribute(Qt::WA_DeleteOnClose);
    ui->右下角广告图片框->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    ui->右下角广告图片框->setStyleSheet(QStringLiteral("QLabel { background: #f3f3f3; }"));
    ui->右下角广告图片框->installEventFilter(this);

    m_page = content.page;
    QPixmap picture;
    if (picture.loadFromData(content.picture))
        ui->右下角广告图片框->setPixmap(picture);
    m_taskbarHeight = platform::taskbarHeight(screenOf(this));

    connect(ui->不再显示按钮, &QPushButton::clicked, this, &AdvertWindow::decline);
}

AdvertWindow::~AdvertWindow() = default;

QPoint AdvertWindow::restPosition() const {
    const QRect screen = screenOf(this)->geometry();
    return {screen.x() + rules::advertRestLeft(screen.width(), width()),
            screen.y() + rules::advertRestTop(screen.height(), m_taskbarHeight, height())};
}

void AdvertWindow::slideIn() {
    const QPoint rest = restPosition();
    const QRect screen = screenOf(this)->geometry();
    int top = screen.y() + screen.height();
    move(rest.x(), top);
    while (top > rest.y()) {
        top -= kSlideStep;
        move(rest.x(), top);
        runEventsFor(1);
        show();
    }
    move(rest);
}

bool AdvertWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == ui->右下角广告图片框 && event->type() == QEvent::MouseButtonPress &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        // The page comes from the server: only a web page is opened.
        if (rules::isWebAddress(m_page))
            platform::openUrl(m_page);
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void AdvertWindow::decline() {
    // Stored at once, so that a program ended during the wait still remembers it. A file that cannot
    // be written only means the advertisement comes back at the next start.
    platform::ini::write(m_settingsFile, QStringLiteral("软件配置"), QStringLiteral("不再显示广告"),
                         rules::dateKey(m_services.now().date()));
    ui->不再显示按钮->setEnabled(false);
    QTimer::singleShot(kFadeDelayMs, this, [this] {
        if (y() != restPosition().y()) {
            ui->不再显示按钮->setEnabled(true);
            return; // moved away from its corner meanwhile: it stays
        }
        fadeOut();
    });
}

void AdvertWindow::fadeOut() {
    m_fade = new QTimer(this);
    m_fade->setInterval(kFadeIntervalMs);
    connect(m_fade, &QTimer::timeout, this, [this] {
        ++m_fadeStep;
        setWindowOpacity(double(255 - 5 * m_fadeStep) / 255.0);
        if (m_fadeStep >= kFadeSteps) {
            m_fade->stop();
            QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
        }
    });
    m_fade->start();
}

} // namespace vorlik::app
