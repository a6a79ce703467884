#include "generators/video/PosterVideoPositionerWindow.h"

#include "framework/Services.h"
#include "framework/Text.h"
#include "framework/ui/Behaviours.h"
#include "platform/Desktop.h"
#include "ui_PosterVideoPositionerWindow.h"
#include "vorlik/BuildConfig.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPointer>
#include <QScreen>
#include <QTimer>

#include <algorithm>

namespace vorlik::video {
namespace {

constexpr int kLeftMaximum = 1920;
constexpr int kTopMaximum = 1000;

// Stands for the video on the poster: the video service's mark on a play button.
QPixmap videoMarker() {
    QPixmap marker(154, 54);
    marker.fill(Qt::transparent);
    QPainter p(&marker);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xff, 0x50, 0x00));
    p.drawRoundedRect(QRectF(1, 1, 152, 52), 8, 8);
    p.setBrush(Qt::white);
    p.drawEllipse(QRectF(10, 9, 36, 36));
    QPainterPath play;
    play.moveTo(23, 17);
    play.lineTo(23, 37);
    play.lineTo(38, 27);
    play.closeSubpath();
    p.fillPath(play, QColor(0xff, 0x50, 0x00));
    QFont font = p.font();
    font.setPixelSize(20);
    font.setBold(true);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(QRectF(50, 0, 100, 54), Qt::AlignCenter, QStringLiteral("淘宝视频"));
    return marker;
}

// Getting the focus selects the whole text, so that typing replaces it.
void selectAllOnFocus(QLineEdit* box) {
    class Hook : public QObject {
    public:
        explicit Hook(QLineEdit* box) : QObject(box), m_box(box) { box->installEventFilter(this); }

    protected:
        bool eventFilter(QObject*, QEvent* event) override {
            // After the box's own focus handling, which may place the cursor.
            if (event->type() == QEvent::FocusIn)
                QTimer::singleShot(0, m_box, &QLineEdit::selectAll);
            return false;
        }

    private:
        QLineEdit* m_box;
    };
    new Hook(box);
}

} // namespace

const QString PosterVideoPositionerWindow::kNoWebAddress =
    QStringLiteral("只能预览以 http:// 或 https:// 开头的视频地址，请检查视频地址");
const QString PosterVideoPositionerWindow::kPosterLoading = QStringLiteral("正在加载海报图片…");
const QString PosterVideoPositionerWindow::kPosterFailed =
    QStringLiteral("海报图片加载失败，请检查海报图片地址是否正确");

PosterVideoPositionerWindow::PosterVideoPositionerWindow(Services& services, QWidget* parent)
    : ToolWindow(services, parent), ui(std::make_unique<Ui::PosterVideoPositionerWindow>()), m_poster(services) {
    ui->setupUi(this);

    // No objectName: it is no control of the form and stays out of the form state.
    m_posterStatus = new QLabel(ui->海报图片框_外面);
    m_posterStatus->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_posterStatus->setStyleSheet(
        QStringLiteral("color: #333333; background: rgba(255, 255, 255, 200); padding: 4px 8px; font-size: 14px;"));
    m_posterStatus->move(10, 10);
    m_posterStatus->hide();
    connect(&m_poster, &PictureLoader::stateChanged, this, &PosterVideoPositionerWindow::showPoster);

    // The poster is shown at real size, so the window takes the whole screen width.
    const QRect screenArea = (screen() ? screen() : QGuiApplication::primaryScreen())->geometry();
    move(0, 10);
    setFixedSize(screenArea.width(), screenArea.height() - 40);

    // Sample addresses follow the configured marketplace hosts.
    ui->海报地址编辑框->setText(QString::fromUtf8(config::kPictureServer) + u"/imgextra/i4/vorlik/haibao_1920x500.jpg");
    ui->视频地址编辑框->setText(QString::fromUtf8(config::kVideoHost) + u"/play/u/2153358/p/2/e/6/t/7/50013826145.swf");
    ui->视频图片框->setPixmap(videoMarker());
    ui->视频图片框->installEventFilter(this);

    QLineEdit* const left = ui->视频距离海报左边编辑框;
    QLineEdit* const top = ui->视频距离海报顶边编辑框;
    QLabel* const video = ui->视频图片框;
    video->setGeometry(PosterVideoPositioner::toPixels(left->text()), PosterVideoPositioner::toPixels(top->text()),
                       PosterVideoPositioner::toPixels(ui->定位视频宽度编辑框->text()),
                       PosterVideoPositioner::toPixels(ui->定位视频高度编辑框->text()));

    connect(ui->海报地址编辑框, &QLineEdit::textChanged, this, [this](const QString& address) {
        // A window that is not shown (the command line drives one) has no poster to show.
        if (isVisible())
            m_poster.load(address);
        else
            m_posterStale = true;
    });
    connect(ui->定位视频宽度编辑框, &QLineEdit::textChanged, this,
            [video](const QString& text) { video->resize(PosterVideoPositioner::toPixels(text), video->height()); });
    connect(ui->定位视频高度编辑框, &QLineEdit::textChanged, this,
            [video](const QString& text) { video->resize(video->width(), PosterVideoPositioner::toPixels(text)); });
    connect(left, &QLineEdit::textChanged, this, [this, left] { distanceChanged(left, true, 100); });
    connect(top, &QLineEdit::textChanged, this, [this, top] { distanceChanged(top, false, 50); });

    stepWith(ui->左边调节器上, left, +1, kLeftMaximum);
    stepWith(ui->左边调节器下, left, -1, kLeftMaximum);
    stepWith(ui->顶边调节器上, top, +1, kTopMaximum);
    stepWith(ui->顶边调节器下, top, -1, kTopMaximum);

    connect(ui->自动播放视频选择框, &QCheckBox::clicked, this, [this](bool checked) {
        ui->视频地址编辑框->setText(PosterVideoPositioner::withAutoPlay(ui->视频地址编辑框->text(), checked));
    });
    connect(ui->视频样式组合框, &QComboBox::activated, this, [this](int index) {
        ui->视频地址编辑框->setText(
            PosterVideoPositioner::withStyle(ui->视频地址编辑框->text(), ui->视频样式组合框->itemText(index)));
    });
    connect(ui->预览视频按钮, &QPushButton::clicked, this, [this] {
        // Only a web address goes to the browser: a typed local path would be run by the desktop.
        const QString address = ui->视频地址编辑框->text();
        apply(platform::isWebAddress(address)
                  ? Outcome{.links = {address}}
                  : Outcome::refuse(kNoWebAddress, ui->视频地址编辑框->objectName(), MessageIcon::Warning));
    });
    connect(ui->上传视频按钮, &QPushButton::clicked, this,
            [] { platform::openUrl(QString::fromUtf8(config::kVideoUploadSite)); });
    connectAction(ui->点击生成定位视频海报按钮, [this] { startGeneration(); });

    for (QLineEdit* box : {ui->海报地址编辑框, ui->视频地址编辑框, ui->定位海报宽度编辑框, ui->定位视频宽度编辑框,
                           ui->定位视频高度编辑框, left, top})
        selectAllOnFocus(box);
    for (QLineEdit* box :
         {ui->海报地址编辑框, ui->视频地址编辑框, ui->定位视频宽度编辑框, ui->定位视频高度编辑框, left, top})
        behaviour::selectAllOnClick(box);
}

PosterVideoPositionerWindow::~PosterVideoPositionerWindow() = default;

std::optional<Outcome> PosterVideoPositionerWindow::generate(const FormState& state) {
    return m_tool.generate(state, services());
}

void PosterVideoPositionerWindow::showEvent(QShowEvent* event) {
    ToolWindow::showEvent(event);
    // Loaded when shown rather than when built: a window built only to generate (the command line)
    // has no poster to show and no reason to reach the picture host.
    if (std::exchange(m_posterStale, false))
        m_poster.load(ui->海报地址编辑框->text());
}

void PosterVideoPositionerWindow::startGeneration() {
    const FormState state = formState();
    if (auto refusal = m_tool.check(state)) {
        apply(*refusal);
        return;
    }
    runInBackground([tool = m_tool, state, &services = services()] { return tool.generate(state, services); },
                    ui->点击生成定位视频海报按钮);
}

QString PosterVideoPositionerWindow::posterStatus() const {
    return m_posterStatus->isHidden() ? QString() : m_posterStatus->text();
}

void PosterVideoPositionerWindow::showPoster() {
    const PictureLoader::State state = m_poster.state();
    ui->海报图片框_里面->setPixmap(state == PictureLoader::State::Loaded ? QPixmap::fromImage(m_poster.picture())
                                                                         : QPixmap());
    const QString status = state == PictureLoader::State::Loading  ? kPosterLoading
                           : state == PictureLoader::State::Failed ? kPosterFailed
                                                                   : QString();
    m_posterStatus->setText(status);
    m_posterStatus->adjustSize();
    m_posterStatus->setVisible(!status.isEmpty());
    m_posterStatus->raise();
}

void PosterVideoPositionerWindow::distanceChanged(QLineEdit* box, bool horizontal, int resetValue) {
    QLabel* const video = ui->视频图片框;
    const int value = PosterVideoPositioner::toPixels(box->text());
    video->move(horizontal ? value : video->x(), horizontal ? video->y() : value);
    if (!text::sortsBeforeZero(box->text()))
        return;
    platform::showMessage(this, Message{PosterVideoPositioner::kOutOfPoster});
    box->setText(QString::number(resetValue)); // moves the rectangle through this same rule
    box->setFocus(Qt::OtherFocusReason);
}

void PosterVideoPositionerWindow::step(QLineEdit* box, int delta, int maximum) {
    const int value = std::clamp(PosterVideoPositioner::toPixels(box->text()) + delta, 0, maximum);
    box->setText(QString::number(value));
}

void PosterVideoPositionerWindow::stepWith(QToolButton* button, QLineEdit* box, int delta, int maximum) {
    connect(button, &QToolButton::clicked, this, [this, box, delta, maximum] { step(box, delta, maximum); });
}

bool PosterVideoPositionerWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched != ui->视频图片框)
        return ToolWindow::eventFilter(watched, event);
    QLabel* const video = ui->视频图片框;
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::LeftButton)
            return false;
        m_dragging = true;
        m_grab = mouse->position().toPoint();
        return true;
    }
    case QEvent::MouseMove:
        if (!m_dragging)
            return false;
        video->move(video->mapToParent(static_cast<QMouseEvent*>(event)->position().toPoint()) - m_grab);
        return true;
    case QEvent::MouseButtonRelease:
        if (!m_dragging || static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton)
            return false;
        m_dragging = false;
        dragFinished();
        return true;
    default:
        return false;
    }
}

void PosterVideoPositionerWindow::dragFinished() {
    // Top first, then left; each write runs the field's own rule, so a rectangle dragged past an
    // edge jumps back with its message.
    const QPoint place = ui->视频图片框->pos();
    ui->视频距离海报顶边编辑框->setText(QString::number(place.y()));
    ui->视频距离海报左边编辑框->setText(QString::number(place.x()));
}

} // namespace vorlik::video
