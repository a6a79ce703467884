#include "generators/video/PosterVideoPositionerWindow.h"

#include "framework/Services.h"
#include "framework/Text.h"
#include "ui/Behaviours.h"
#include "ui/Fit.h"
#include "platform/Desktop.h"
#include "ui_PosterVideoPositionerWindow.h"
#include "vorlik/BuildConfig.h"

#include <QApplication>
#include <QCursor>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPointer>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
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

// The screen a tool opens on: the one the seller works on.
QScreen* openingScreen() {
    if (const QWidget* active = QApplication::activeWindow())
        return active->screen();
    if (QScreen* underCursor = QGuiApplication::screenAt(QCursor::pos()))
        return underCursor;
    return QGuiApplication::primaryScreen();
}

QMargins frameOf(const QWidget* window) {
    const QRect outer = window->frameGeometry();
    const QRect inner = window->geometry();
    return {inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
            outer.bottom() - inner.bottom()};
}

// The title bar and borders the desktop puts around a window, before this one has its own: those of a
// shown window that has them, or room for a tall title bar.
QMargins expectedFrame() {
    for (const QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->windowType() == Qt::Window && !frameOf(w).isNull())
            return frameOf(w);
    return {4, 40, 4, 4};
}

// A poster area smaller than this would hardly show where the video sits.
constexpr int kLeastPosterHeight = 120;
// An address box keeps room for the start of its address when a narrow screen shortens it.
constexpr int kLeastBoxWidth = 80;

} // namespace

const QString PosterVideoPositionerWindow::kNoWebAddress =
    QStringLiteral("只能预览以 http:// 或 https:// 开头的视频地址，请检查视频地址");
const QString PosterVideoPositionerWindow::kPosterLoading = QStringLiteral("正在加载海报图片…");
const QString PosterVideoPositionerWindow::kPosterFailed =
    QStringLiteral("海报图片加载失败，请检查海报图片地址是否正确");

PosterVideoPositionerWindow::PosterVideoPositionerWindow(Services& services, QWidget* parent)
    : ToolWindow(services, parent), ui(std::make_unique<Ui::PosterVideoPositionerWindow>()), m_poster(services) {
    ui->setupUi(this);

    // The poster is shown at real size; a window smaller than it scrolls it. No objectName: the area is
    // no control of the form.
    m_posterArea = new QScrollArea(this);
    m_posterArea->setFrameShape(QFrame::NoFrame);
    m_posterArea->setFocusPolicy(Qt::NoFocus); // the tab order stays the fields' own
    m_posterArea->setWidget(ui->海报图片框_外面);

    // Over the visible part of the poster, wherever it is scrolled to. No objectName: it is no control of
    // the form and stays out of the form state.
    m_posterStatus = new QLabel(m_posterArea->viewport());
    m_posterStatus->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_posterStatus->setStyleSheet(
        QStringLiteral("color: #333333; background: rgba(255, 255, 255, 200); padding: 4px 8px; font-size: 14px;"));
    m_posterStatus->move(10, 10);
    m_posterStatus->hide();
    connect(&m_poster, &PictureLoader::stateChanged, this, &PosterVideoPositionerWindow::showPoster);

    auto group = [](std::initializer_list<QWidget*> controls) {
        Group g;
        for (QWidget* w : controls) {
            g.controls.emplace_back(w, w->geometry());
            g.designed |= w->geometry();
        }
        return g;
    };
    m_rows = {
        {group({ui->定位海报地址标签, ui->海报地址编辑框}), group({ui->定位视频地址标签, ui->视频地址编辑框}),
         group({ui->自动播放视频选择框}), group({ui->视频样式组合框}), group({ui->预览视频按钮})},
        {group({ui->定位海报宽度1, ui->定位海报宽度编辑框, ui->px11}),
         group({ui->定位海报高度1, ui->定位海报高度编辑框, ui->px12}),
         group({ui->视频宽度, ui->定位视频宽度编辑框, ui->px9}),
         group({ui->视频高度, ui->定位视频高度编辑框, ui->px10}),
         group({ui->透明标签2, ui->视频距离海报左边编辑框, ui->左边调节器上, ui->左边调节器下}),
         group({ui->透明标签6, ui->视频距离海报顶边编辑框, ui->顶边调节器上, ui->顶边调节器下}),
         group({ui->点击生成定位视频海报按钮}), group({ui->上传视频按钮})},
    };
    fitInto(openingScreen()->availableGeometry(), expectedFrame());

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
    connectFetching(ui->点击生成定位视频海报按钮, m_tool);

    for (QLineEdit* box : {ui->海报地址编辑框, ui->视频地址编辑框, ui->定位海报宽度编辑框, ui->定位视频宽度编辑框,
                           ui->定位视频高度编辑框, left, top})
        selectAllOnFocus(box);
    for (QLineEdit* box :
         {ui->海报地址编辑框, ui->视频地址编辑框, ui->定位视频宽度编辑框, ui->定位视频高度编辑框, left, top})
        behaviour::selectAllOnClick(box);
}

PosterVideoPositionerWindow::~PosterVideoPositionerWindow() = default;

std::optional<Outcome> PosterVideoPositionerWindow::generate(const FormState& state) {
    return fetchNow(m_tool, state);
}

void PosterVideoPositionerWindow::fitInto(const QRect& available, const QMargins& frame) {
    m_available = available;
    m_frame = frame;
    const QRect inside = available.marginsRemoved(frame);
    const QWidget* const poster = ui->海报图片框_外面;
    const int width = std::min(inside.width(), poster->width());

    // The layout's spacing: beside the fields, between the poster and the first row, between rows.
    auto top = [](const Row& row) {
        return std::ranges::min(row, {}, [](const Group& g) { return g.designed.top(); }).designed.top();
    };
    auto bottom = [](const Row& row) {
        return std::ranges::max(row, {}, [](const Group& g) { return g.designed.bottom(); }).designed.bottom() + 1;
    };
    const int side = m_rows.front().front().designed.left();
    const int underPoster = top(m_rows.front()) - poster->height();
    const int rowGap = top(m_rows[1]) - bottom(m_rows[0]);
    const int lineWidth = width - 2 * side;

    // Rows of groups, placed from the top of the fields; a group that does not fit its line starts the next.
    std::vector<std::pair<QWidget*, QRect>> places;
    int lineTop = 0;
    int lineHeight = 0;
    for (const Row& row : m_rows) {
        const int rowTop = top(row);
        if (&row != &m_rows.front())
            lineTop += lineHeight + rowGap;
        lineHeight = 0;
        int x = side; // where the line's last group ends
        const Group* previous = nullptr;
        for (const Group& g : row) {
            // Too wide for any line (a very narrow screen): its address box gives up what is missing.
            const auto box = std::ranges::find_if(
                g.controls, [](const auto& control) { return qobject_cast<QLineEdit*>(control.first) != nullptr; });
            int shrink = std::max(0, g.designed.width() - lineWidth);
            shrink = box == g.controls.end() ? 0 : std::min(shrink, std::max(0, box->second.width() - kLeastBoxWidth));
            const int groupWidth = g.designed.width() - shrink;
            int left = previous ? x + g.designed.left() - previous->designed.right() - 1 : side;
            if (previous && left + groupWidth > side + lineWidth) {
                lineTop += lineHeight + rowGap;
                lineHeight = 0;
                left = side;
            }
            for (auto [control, designed] : g.controls) {
                QRect r = designed.translated(left - g.designed.left(), lineTop - rowTop);
                if (shrink && control == box->first)
                    r.setWidth(r.width() - shrink);
                else if (shrink && designed.left() > box->second.left())
                    r.translate(-shrink, 0);
                places.emplace_back(control, r);
            }
            x = left + groupWidth;
            lineHeight = std::max(lineHeight, g.designed.bottom() + 1 - rowTop);
            previous = &g;
        }
    }
    const int fieldsHeight = lineTop + lineHeight;

    // The poster area shows the whole poster where there is room, its scroll bar included.
    const int scrollBar = m_posterArea->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_posterArea);
    const int wanted = poster->height() + (width < poster->width() ? scrollBar : 0);
    const int room = inside.height() - underPoster - fieldsHeight - fit::kBottomMargin;
    const int posterHeight = std::max(std::min(wanted, room), kLeastPosterHeight);
    m_posterArea->setGeometry(0, 0, width, posterHeight);
    const int fieldsTop = posterHeight + underPoster;
    for (auto [control, r] : places)
        control->setGeometry(r.translated(0, fieldsTop));

    setFixedSize(width, fieldsTop + fieldsHeight + fit::kBottomMargin);
    // move() places the frame.
    move(available.left() + (inside.width() - width) / 2, available.top());
}

void PosterVideoPositionerWindow::showEvent(QShowEvent* event) {
    ToolWindow::showEvent(event);
    fitToKnownFrame();
    // Loaded when shown rather than when built: a window built only to generate (the command line)
    // has no poster to show and no reason to reach the picture host.
    if (std::exchange(m_posterStale, false))
        m_poster.load(ui->海报地址编辑框->text());
}

void PosterVideoPositionerWindow::moveEvent(QMoveEvent* event) {
    ToolWindow::moveEvent(event);
    fitToKnownFrame(); // a desktop that frames the window after showing it moves it into the frame
}

void PosterVideoPositionerWindow::fitToKnownFrame() {
    // Fitted first with the frame the desktop was expected to give; once it is known, with that one.
    const QMargins frame = frameOf(this);
    if (!isVisible() || frame.isNull() || std::exchange(m_fitted, true) || frame == m_frame)
        return;
    fitInto(m_available, frame);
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
    showMessage(Message{PosterVideoPositioner::kOutOfPoster});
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
