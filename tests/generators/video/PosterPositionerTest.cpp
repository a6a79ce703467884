#include "generators/video/PosterVideoPositioner.h"
#include "generators/video/PosterVideoPositionerWindow.h"

#include "common/FakeServices.h"
#include "common/TestDoubles.h"
#include "framework/BackgroundWork.h"
#include "framework/Services.h"
#include "ui/Fit.h"
#include "ui_PosterVideoPositionerWindow.h"
#include "vorlik/BuildConfig.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <chrono>
#include <condition_variable>
#include <mutex>

using namespace vorlik;
using video::PosterVideoPositioner;

namespace {

const QString kVideo = u"https://cloud.video.taobao.com/play/u/2153358/p/2/e/6/t/7/50013826145.swf"_qs;

FormState filledForm() {
    FormState form;
    form.setText(u"定位海报宽度编辑框"_qs, u"1920"_qs);
    form.setText(u"定位海报高度编辑框"_qs, u"500"_qs);
    form.setText(u"海报地址编辑框"_qs, u"https://img.example/p.jpg"_qs);
    form.setText(u"定位视频宽度编辑框"_qs, u"450"_qs);
    form.setText(u"定位视频高度编辑框"_qs, u"400"_qs);
    form.setText(u"视频地址编辑框"_qs, kVideo);
    form.setText(u"视频距离海报左边编辑框"_qs, u"460"_qs);
    form.setText(u"视频距离海报顶边编辑框"_qs, u"50"_qs);
    return form;
}

// ---- the logic ------------------------------------------------------------------------------------

TEST(PosterVideoPositioner, ChecksEveryFieldInOrderBeforeAnyFetch) {
    // Emptying the fields from the last to the first: each time the first empty one is named.
    const std::pair<const char16_t*, const char16_t*> order[] = {
        {u"定位海报宽度编辑框", u"请输入海报宽度"},     {u"定位海报高度编辑框", u"请输入海报高度"},
        {u"海报地址编辑框", u"请输入海报地址"},         {u"定位视频宽度编辑框", u"请输入视频宽度"},
        {u"定位视频高度编辑框", u"请输入视频高度"},     {u"视频地址编辑框", u"请输入视频地址"},
        {u"视频距离海报左边编辑框", u"请输入左边距离"}, {u"视频距离海报顶边编辑框", u"请输入顶边距离"},
    };
    fakes::FakeServices services;
    FormState form = filledForm();
    for (auto it = std::rbegin(order); it != std::rend(order); ++it) {
        const QString field = QString::fromUtf16(it->first);
        form.setText(field, QString());
        const Outcome o = PosterVideoPositioner().generate(form, services);
        ASSERT_TRUE(o.refused()) << field.toStdString();
        EXPECT_EQ(o.messages.first().text, QString::fromUtf16(it->second));
        EXPECT_EQ(o.focus, field);
        EXPECT_FALSE(o.clipboard.has_value());
    }
    EXPECT_TRUE(services.requested().isEmpty());

    // Blanks are a value, not an empty field.
    form = filledForm();
    form.setText(u"视频距离海报顶边编辑框"_qs, u" "_qs);
    EXPECT_FALSE(PosterVideoPositioner().check(form).has_value());
}

TEST(PosterVideoPositioner, FillsEveryOccurrenceInTableOrder) {
    const QString code = u"视频海报宽度|视频海报宽度|视频海报高度|视频宽度|视频高度|视频海报地址|视频地址|视频左边距|"
                         "视频上边距|偏移值|偏移值"_qs;
    const FormState form = filledForm();
    EXPECT_EQ(PosterVideoPositioner::fill(code, form),
              u"1920|1920|500|450|400|https://img.example/p.jpg|"_qs + kVideo + u"|460|50|960|960"_qs);

    struct Case {
        const char16_t* field;
        QString value;
        QString expected; // what "#" in the template "#|偏移值" becomes, with the rest
    };
    const Case cases[] = {
        {u"定位海报宽度编辑框", u"975"_qs, u"975|487.5"_qs},
        {u"定位海报宽度编辑框", u"1367"_qs, u"1367|683.5"_qs},
        {u"定位海报宽度编辑框", u"宽"_qs, u"宽|0"_qs},
        // A value holding a later word or an earlier one is left as typed.
        {u"定位海报宽度编辑框", u"视频高度"_qs, u"视频高度|0"_qs},
        {u"视频距离海报左边编辑框", u"视频海报宽度"_qs, u"视频海报宽度|960"_qs},
    };
    for (const Case& c : cases) {
        FormState f = filledForm();
        f.setText(QString::fromUtf16(c.field), c.value);
        const QString word =
            QString::fromUtf16(c.field) == u"定位海报宽度编辑框" ? u"视频海报宽度"_qs : u"视频左边距"_qs;
        EXPECT_EQ(PosterVideoPositioner::fill(word + u"|偏移值"_qs, f), c.expected) << c.value.toStdString();
    }
    // The poster address comes out as typed, though the video address's word follows it.
    FormState f = filledForm();
    f.setText(u"海报地址编辑框"_qs, u"a/视频地址.jpg"_qs);
    EXPECT_EQ(PosterVideoPositioner::fill(u"视频海报地址"_qs, f), u"a/视频地址.jpg"_qs);
}

TEST(PosterVideoPositioner, DeliversTheFetchedTemplateOrSaysItCouldNotBeFetched) {
    fakes::FakeServices services;
    services.remoteTexts.insert(PosterVideoPositioner::kTemplatePath, u"<div>视频海报宽度/偏移值</div>"_qs);
    Outcome o = PosterVideoPositioner().generate(filledForm(), services);
    ASSERT_FALSE(o.refused());
    EXPECT_EQ(o.clipboard, u"<div>1920/960</div>"_qs);
    EXPECT_EQ(o.messages.first().text, u"生成并复制成功！"_qs);
    EXPECT_EQ(services.requested(), QStringList{u"/ruanjian/1.9/haibao_shipin.txt"_qs});

    services.remoteTexts.clear();
    o = PosterVideoPositioner().generate(filledForm(), services);
    ASSERT_TRUE(o.refused());
    EXPECT_EQ(o.messages.first().text, Outcome::kTemplateUnavailable);
    EXPECT_FALSE(o.clipboard.has_value());
    EXPECT_TRUE(o.edits.isEmpty());
}

TEST(PosterVideoPositioner, RewritesPlayAndStyleCodes) {
    const QString base = u"https://v.example/play/u/1/p/%1/e/6/t/%2/5.swf"_qs;
    auto address = [&](int play, int style) { return base.arg(play).arg(style); };

    EXPECT_EQ(PosterVideoPositioner::withAutoPlay(address(2, 7), true), address(1, 7));
    EXPECT_EQ(PosterVideoPositioner::withAutoPlay(address(1, 7), false), address(2, 7));
    EXPECT_EQ(PosterVideoPositioner::withAutoPlay(address(1, 7), true), address(1, 7));

    struct Case {
        int from;
        const char16_t* entry;
        int to;
    };
    const Case cases[] = {
        {7, u"样式三", 8}, {7, u"样式一", 1}, {1, u"样式二", 7}, {2, u"样式一", 1},
        {5, u"样式三", 8}, {8, u"样式三", 8}, {2, u"样式二", 7}, {5, u"样式二", 7},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PosterVideoPositioner::withStyle(address(2, c.from), QString::fromUtf16(c.entry)), address(2, c.to))
            << c.from << " -> " << QString::fromUtf16(c.entry).toStdString();
    // Every occurrence is turned, not just the first.
    EXPECT_EQ(PosterVideoPositioner::withStyle(u"t/2 t/5 t/7"_qs, u"样式三"_qs), u"t/8 t/8 t/8"_qs);
    EXPECT_EQ(PosterVideoPositioner::withStyle(address(2, 7), u"other"_qs), address(2, 7));
}

TEST(PosterVideoPositioner, PixelsAreCutTowardZero) {
    const std::pair<QString, int> cases[] = {
        {u"12.9"_qs, 12}, {u"-12.9"_qs, -12},  {u"7px"_qs, 7},        {u"abc"_qs, 0},
        {u""_qs, 0},      {u"１２０"_qs, 120}, {u"1e300"_qs, 100000}, {u"inf"_qs, 0},
    };
    for (const auto& [text, pixels] : cases)
        EXPECT_EQ(PosterVideoPositioner::toPixels(text), pixels) << text.toStdString();
}

// ---- the window -----------------------------------------------------------------------------------

// Services whose fetches can be held until the test lets them answer; safe to call from the worker
// threads. A held fetch ends early, empty, when its task is cancelled, as a network fetch does, unless
// the test makes cancels go unheard (a network that answers anyway, late). A hold that lasts
// kHangBound is taken for a hang: the fetch answers and expired() says so.
class GatedServices : public Services {
public:
    static constexpr std::chrono::seconds kHangBound{60};

    QString remoteText(const QString& path) override {
        std::unique_lock lock(m_mutex);
        m_requested.append(path);
        m_changed.notify_all();
        if (!waitWhileHeld(lock, path))
            return {};
        return texts.value(path);
    }
    QByteArray httpGet(const QString&) override { return {}; }
    QByteArray comHttpGet(const QString& address) override {
        std::unique_lock lock(m_mutex);
        m_requested.append(address);
        m_changed.notify_all();
        if (!waitWhileHeld(lock, address))
            return {};
        return m_pictures.value(address);
    }

    void setPicture(const QString& address, const QByteArray& bytes) {
        std::lock_guard lock(m_mutex);
        m_pictures.insert(address, bytes);
    }
    void hold(const QString& address) {
        std::lock_guard lock(m_mutex);
        m_held.insert(address);
    }
    void holdAll(bool hold) {
        std::lock_guard lock(m_mutex);
        m_holdAll = hold;
        m_changed.notify_all();
    }
    void ignoreCancels(bool ignore) {
        std::lock_guard lock(m_mutex);
        m_ignoreCancels = ignore;
    }
    void release(const QString& address) {
        std::lock_guard lock(m_mutex);
        m_held.remove(address);
        m_changed.notify_all();
    }
    void releaseEverything() {
        std::lock_guard lock(m_mutex);
        m_held.clear();
        m_holdAll = false;
        m_changed.notify_all();
    }
    QStringList requested() const {
        std::lock_guard lock(m_mutex);
        return m_requested;
    }
    bool expired() const {
        std::lock_guard lock(m_mutex);
        return m_expired;
    }
    bool waitUntilRequested(const QString& address, int times = 1) {
        return QTest::qWaitFor([&] { return requested().count(address) >= times; }, 30000);
    }

    QHash<QString, QString> texts; // set before the window starts fetching

private:
    // False when the fetch's task was cancelled while it was held (and cancels are heard).
    bool waitWhileHeld(std::unique_lock<std::mutex>& lock, const QString& address) {
        const auto free = [&] { return !m_holdAll && !m_held.contains(address); };
        const auto deadline = std::chrono::steady_clock::now() + kHangBound;
        if (m_ignoreCancels ? m_changed.wait_until(lock, deadline, free)
                            : m_changed.wait_until(lock, currentStopToken(), deadline, free))
            return true;
        if (!m_ignoreCancels && currentStopToken().stop_requested())
            return false;
        m_expired = true;
        return true;
    }

    mutable std::mutex m_mutex;
    std::condition_variable_any m_changed;
    QHash<QString, QByteArray> m_pictures;
    QSet<QString> m_held;
    bool m_holdAll = false;
    bool m_ignoreCancels = false;
    bool m_expired = false;
    QStringList m_requested;
};

QByteArray png(QSize size, QColor colour) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Every worker is finished and its answer handled on this thread.
void settle() {
    BackgroundWork::current().waitForDone();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

// Waits until at most `live` background tasks are queued or running, then handles on this thread every
// answer the ended ones sent (a task sends its answer before it ends).
bool answersHandledWhileLive(int live) {
    const bool ended = QTest::qWaitFor([&] { return BackgroundWork::current().pending() <= live; }, 30000);
    QCoreApplication::sendPostedEvents();
    return ended;
}

class PosterWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        window = new video::PosterVideoPositionerWindow(services);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        settle();
        QGuiApplication::clipboard()->setText(u"before"_qs);
    }
    void TearDown() override {
        services.releaseEverything();
        delete window;
        settle(); // no fetch may outlive the services
    }

    template <class T = QLineEdit> T* control(const char16_t* name) const {
        T* found = window->findChild<T*>(QString::fromUtf16(name));
        EXPECT_NE(found, nullptr) << QString::fromUtf16(name).toStdString();
        return found;
    }
    QLineEdit* left() const { return control(u"视频距离海报左边编辑框"); }
    QLineEdit* top() const { return control(u"视频距离海报顶边编辑框"); }
    QLabel* rectangle() const { return control<QLabel>(u"视频图片框"); }
    QLabel* poster() const { return control<QLabel>(u"海报图片框_里面"); }
    QImage shownPoster() const { return poster()->pixmap().toImage(); }
    QString clipboard() const { return QGuiApplication::clipboard()->text(); }

    // Drags the rectangle by `by` with real mouse events on the window.
    void drag(QPoint by) {
        QWindow* handle = window->windowHandle();
        const QPoint grip = rectangle()->mapTo(window, QPoint(5, 5));
        QTest::mousePress(handle, Qt::LeftButton, {}, grip);
        QTest::mouseMove(handle, grip + by / 2);
        QTest::mouseMove(handle, grip + by);
        QTest::mouseRelease(handle, Qt::LeftButton, {}, grip + by);
    }

    GatedServices services;
    platform::MessageRecorder messages;
    video::PosterVideoPositionerWindow* window = nullptr;
};

TEST_F(PosterWindowTest, FitsTheScreenWithItsFieldsRectangleAndTips) {
    // The offscreen screen is narrower than the poster: the window takes its whole width.
    const QRect screen = window->screen()->availableGeometry();
    EXPECT_EQ(window->windowTitle(), u"海报视频定位器"_qs);
    EXPECT_TRUE(screen.contains(window->frameGeometry())) << window->frameGeometry().width();
    EXPECT_EQ(window->frameGeometry().width(), screen.width());
    EXPECT_EQ(control<QLabel>(u"海报图片框_外面")->size(), QSize(1920, 500));
    EXPECT_EQ(poster()->parentWidget(), control<QWidget>(u"海报图片框_外面"));
    EXPECT_EQ(rectangle()->parentWidget(), poster());
    EXPECT_EQ(rectangle()->geometry(), QRect(460, 50, 450, 400));

    EXPECT_EQ(rectangle()->toolTip(), u"拖动我试试看！"_qs);
    EXPECT_EQ(left()->toolTip(), u"调节器可微调位置！"_qs);
    EXPECT_EQ(top()->toolTip(), u"调节器可微调位置！"_qs);

    const QString video = control(u"视频地址编辑框")->text();
    EXPECT_TRUE(video.startsWith(QString::fromUtf8(config::kVideoHost) + u"/play/u/"_qs)) << video.toStdString();
    EXPECT_TRUE(video.contains(u"p/2/e"_qs) && video.contains(u"/t/7/"_qs) && video.endsWith(u".swf"_qs));
    EXPECT_FALSE(control<QCheckBox>(u"自动播放视频选择框")->isChecked());
    EXPECT_EQ(control<QComboBox>(u"视频样式组合框")->currentText(), u"样式二"_qs);
    // The window asked for the sample poster as it opened.
    EXPECT_EQ(services.requested(), QStringList{control(u"海报地址编辑框")->text()});
}

// On any screen the window stays inside the free area, every field whole and none over another, the poster
// area scrolling to the poster's far corner; where the width allows, the fields keep the layout's places.
TEST_F(PosterWindowTest, FitsScreensOfEverySize) {
    QWidget designedForm;
    Ui::PosterVideoPositionerWindow designed;
    designed.setupUi(&designedForm);
    const QRect outer = window->frameGeometry(), inner = window->geometry();
    const QMargins frame(inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                         outer.bottom() - inner.bottom());
    const QRect screens[] = {{0, 0, 640, 480},   {0, 0, 800, 600},      {0, 0, 1024, 768}, {0, 0, 1280, 760},
                             {0, 27, 1366, 741}, {1920, 0, 1920, 1040}, {0, 0, 2560, 1400}};
    auto* area = window->findChild<QScrollArea*>();
    ASSERT_NE(area, nullptr);
    for (const QRect& available : screens) {
        SCOPED_TRACE(QStringLiteral("%1x%2+%3+%4")
                         .arg(available.width())
                         .arg(available.height())
                         .arg(available.x())
                         .arg(available.y())
                         .toStdString());
        window->fitInto(available, frame);
        QCoreApplication::processEvents(); // the poster area lays out its scroll bars
        EXPECT_TRUE(available.contains(window->frameGeometry()))
            << window->frameGeometry().width() << "x" << window->frameGeometry().height();
        EXPECT_THAT(fit::clippedTexts(window), ::testing::IsEmpty());

        int lowest = 0;
        const QList<QWidget*> parts = window->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
        for (const QWidget* a : parts) {
            if (a->isHidden())
                continue;
            EXPECT_TRUE(window->rect().contains(a->geometry())) << a->objectName().toStdString();
            lowest = std::max(lowest, a->geometry().bottom() + 1);
            for (const QWidget* b : parts) {
                if (a < b && !b->isHidden()) {
                    EXPECT_FALSE(a->geometry().intersects(b->geometry()))
                        << a->objectName().toStdString() << " over " << b->objectName().toStdString();
                }
            }
        }
        EXPECT_EQ(window->height() - lowest, fit::kBottomMargin);

        const QSize shown = area->viewport()->size();
        EXPECT_EQ(area->horizontalScrollBar()->maximum(), std::max(0, 1920 - shown.width()));
        EXPECT_EQ(area->verticalScrollBar()->maximum(), std::max(0, 500 - shown.height()));
        if (available.width() >= 1920 + frame.left() + frame.right()) {
            EXPECT_EQ(shown, QSize(1920, 500)); // the whole poster, no scroll bars
        }

        // A caption stays with its box, a box with its unit and adjuster arrows.
        const std::pair<QWidget*, QWidget*> together[] = {
            {designed.定位海报地址标签, designed.海报地址编辑框},
            {designed.定位视频地址标签, designed.视频地址编辑框},
            {designed.定位海报宽度1, designed.定位海报宽度编辑框},
            {designed.定位海报宽度编辑框, designed.px11},
            {designed.视频高度, designed.定位视频高度编辑框},
            {designed.定位视频高度编辑框, designed.px10},
            {designed.透明标签2, designed.视频距离海报左边编辑框},
            {designed.视频距离海报左边编辑框, designed.左边调节器下},
            {designed.透明标签6, designed.视频距离海报顶边编辑框},
            {designed.视频距离海报顶边编辑框, designed.顶边调节器上},
        };
        auto placed = [&](const QWidget* form) { return window->findChild<QWidget*>(form->objectName())->geometry(); };
        for (auto [first, second] : together)
            EXPECT_EQ(placed(second).topLeft() - placed(first).topLeft(), second->pos() - first->pos())
                << second->objectName().toStdString();
        if (window->width() >= designedForm.width()) {
            const int shift = area->geometry().bottom() + 1 - designed.海报图片框_外面->height();
            for (const QWidget* field : designedForm.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
                if (field != designed.海报图片框_外面) {
                    EXPECT_EQ(placed(field), field->geometry().translated(0, shift))
                        << field->objectName().toStdString();
                }
            }
        }
    }
}

TEST_F(PosterWindowTest, RectangleFollowsTheFields) {
    control(u"定位视频宽度编辑框")->setText(u"300"_qs);
    control(u"定位视频高度编辑框")->setText(u"abc"_qs);
    left()->setText(u"12.9"_qs);
    top()->setText(u"7px"_qs);
    EXPECT_EQ(rectangle()->geometry(), QRect(12, 7, 300, 0));
    EXPECT_TRUE(messages.messages.isEmpty());
}

TEST_F(PosterWindowTest, DistancesThatSortBeforeZeroAreReset) {
    struct Case {
        bool leftBox;
        QString typed;
        bool refused;
        int expected;
    };
    const Case cases[] = {
        {true, u""_qs, true, 100},   {false, u""_qs, true, 50},   {true, u" 5"_qs, true, 100},
        {false, u"-3"_qs, true, 50}, {false, u"+3"_qs, true, 50}, {true, u".5"_qs, true, 100},
        {true, u"0"_qs, false, 0},   {false, u"0"_qs, false, 0},  {true, u"750"_qs, false, 750},
    };
    for (const Case& c : cases) {
        messages.messages.clear();
        left()->setText(u"1"_qs);
        top()->setText(u"2"_qs);
        QLineEdit* box = c.leftBox ? left() : top();
        window->activateWindow();
        control<QPushButton>(u"点击生成定位视频海报按钮")->setFocus();
        box->setText(c.typed);
        const QString label = c.typed + (c.leftBox ? u" left"_qs : u" top"_qs);
        if (c.refused) {
            EXPECT_EQ(messages.texts(), QStringList{u"视频不能超过海报范围哦！"_qs}) << label.toStdString();
            EXPECT_EQ(QApplication::focusWidget(), box) << label.toStdString();
        } else {
            EXPECT_TRUE(messages.messages.isEmpty()) << label.toStdString();
        }
        EXPECT_EQ(box->text(), c.refused ? QString::number(c.expected) : c.typed);
        const QPoint at = rectangle()->pos();
        EXPECT_EQ(c.leftBox ? at.x() : at.y(), c.expected) << label.toStdString();
        EXPECT_EQ(c.leftBox ? at.y() : at.x(), c.leftBox ? 2 : 1) << label.toStdString();
    }
}

TEST_F(PosterWindowTest, DragWritesTopThenLeft) {
    QStringList writes;
    QObject::connect(top(), &QLineEdit::textChanged, window, [&](const QString& t) { writes << u"top "_qs + t; });
    QObject::connect(left(), &QLineEdit::textChanged, window, [&](const QString& t) { writes << u"left "_qs + t; });

    drag(QPoint(300 - 460, 20 - 50));
    EXPECT_EQ(writes, (QStringList{u"top 20"_qs, u"left 300"_qs}));
    EXPECT_EQ(rectangle()->pos(), QPoint(300, 20));
    EXPECT_TRUE(messages.messages.isEmpty());

    // Past the left edge: the top is written, then the left jumps back to 100 with its message.
    // (The reset happens inside the write, so its text is seen before the refused one.)
    writes.clear();
    drag(QPoint(-340, 10));
    EXPECT_EQ(writes, (QStringList{u"top 30"_qs, u"left 100"_qs, u"left -40"_qs}));
    EXPECT_EQ(messages.texts(), QStringList{u"视频不能超过海报范围哦！"_qs});
    EXPECT_EQ(left()->text(), u"100"_qs);
    EXPECT_EQ(rectangle()->pos(), QPoint(100, 30));
    EXPECT_EQ(QApplication::focusWidget(), left());

    // Past the top edge: top back to 50, then the left written as dragged.
    messages.messages.clear();
    writes.clear();
    drag(QPoint(20, -80));
    EXPECT_EQ(writes, (QStringList{u"top 50"_qs, u"top -50"_qs, u"left 120"_qs}));
    EXPECT_EQ(messages.texts(), QStringList{u"视频不能超过海报范围哦！"_qs});
    EXPECT_EQ(top()->text(), u"50"_qs);
    EXPECT_EQ(rectangle()->pos(), QPoint(120, 50));
}

TEST_F(PosterWindowTest, AdjusterArrowsStepWithinTheirRange) {
    struct Case {
        const char16_t* box;
        const char16_t* arrow;
        QString from;
        int clicks;
        QString to;
    };
    const Case cases[] = {
        {u"视频距离海报左边编辑框", u"左边调节器上", u"1919"_qs, 3, u"1920"_qs},
        {u"视频距离海报左边编辑框", u"左边调节器下", u"2"_qs, 3, u"0"_qs},
        {u"视频距离海报左边编辑框", u"左边调节器上", u"abc"_qs, 1, u"1"_qs},
        {u"视频距离海报顶边编辑框", u"顶边调节器上", u"998"_qs, 5, u"1000"_qs},
        {u"视频距离海报顶边编辑框", u"顶边调节器下", u"7.8"_qs, 2, u"5"_qs},
        {u"视频距离海报顶边编辑框", u"顶边调节器上", u"5000"_qs, 1, u"1000"_qs},
    };
    for (const Case& c : cases) {
        control(c.box)->setText(c.from);
        for (int i = 0; i < c.clicks; ++i)
            QTest::mouseClick(control<QToolButton>(c.arrow), Qt::LeftButton);
        EXPECT_EQ(control(c.box)->text(), c.to) << c.from.toStdString();
    }
    EXPECT_EQ(rectangle()->pos(), QPoint(1, 1000));
    EXPECT_TRUE(messages.messages.isEmpty());
}

TEST_F(PosterWindowTest, AutoPlayAndStyleRewriteTheVideoAddress) {
    QLineEdit* video = control(u"视频地址编辑框");
    video->setText(kVideo);
    auto* autoPlay = control<QCheckBox>(u"自动播放视频选择框");
    QTest::mouseClick(autoPlay, Qt::LeftButton);
    EXPECT_EQ(video->text(), u"https://cloud.video.taobao.com/play/u/2153358/p/1/e/6/t/7/50013826145.swf"_qs);
    QTest::mouseClick(autoPlay, Qt::LeftButton);
    EXPECT_EQ(video->text(), kVideo);

    auto* style = control<QComboBox>(u"视频样式组合框");
    style->setFocus();
    QTest::keyClick(style, Qt::Key_Down); // 样式三
    EXPECT_EQ(video->text(), u"https://cloud.video.taobao.com/play/u/2153358/p/2/e/6/t/8/50013826145.swf"_qs);
    QTest::keyClick(style, Qt::Key_Home); // 样式一
    EXPECT_EQ(video->text(), u"https://cloud.video.taobao.com/play/u/2153358/p/2/e/6/t/1/50013826145.swf"_qs);
}

TEST_F(PosterWindowTest, PreviewAndUploadOpenTheBrowser) {
    platform::BrowserRecorder browser;
    control(u"视频地址编辑框")->setText(kVideo);
    QTest::mouseClick(control<QPushButton>(u"预览视频按钮"), Qt::LeftButton);
    QTest::mouseClick(control<QPushButton>(u"上传视频按钮"), Qt::LeftButton);
    EXPECT_EQ(browser.opened, (QStringList{kVideo, QString::fromUtf8(config::kVideoUploadSite)}));

    // A typed local path is not handed to the desktop, which would run it; the seller is told.
    browser.opened.clear();
    control(u"视频地址编辑框")->setText(u"/usr/bin/xterm"_qs);
    QTest::mouseClick(control<QPushButton>(u"预览视频按钮"), Qt::LeftButton);
    EXPECT_TRUE(browser.opened.isEmpty());
    EXPECT_EQ(messages.texts(), QStringList{video::PosterVideoPositionerWindow::kNoWebAddress});
    EXPECT_EQ(QApplication::focusWidget(), control(u"视频地址编辑框"));
}

TEST_F(PosterWindowTest, GeneratesWithoutFreezingAndReportsAFailedFetch) {
    auto* button = control<QPushButton>(u"点击生成定位视频海报按钮");
    QSignalSpy done(window, &ToolWindow::backgroundWorkDone);

    // A refusal needs no fetch and comes at once.
    control(u"视频地址编辑框")->clear();
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(messages.texts(), QStringList{u"请输入视频地址"_qs});
    EXPECT_EQ(QApplication::focusWidget(), control(u"视频地址编辑框"));
    EXPECT_FALSE(services.requested().contains(PosterVideoPositioner::kTemplatePath));

    // The template server is down: said so, clipboard kept.
    messages.messages.clear();
    control(u"视频地址编辑框")->setText(kVideo);
    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_TRUE(done.wait(30000));
    EXPECT_EQ(messages.texts(), QStringList{Outcome::kTemplateUnavailable});
    EXPECT_EQ(clipboard(), u"before"_qs);
    EXPECT_TRUE(button->isEnabled());

    messages.messages.clear();
    services.texts.insert(PosterVideoPositioner::kTemplatePath,
                          u"视频海报宽度 偏移值 视频左边距 视频上边距 视频地址"_qs);
    left()->setText(u"300"_qs);
    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_TRUE(done.wait(30000));
    EXPECT_EQ(clipboard(), u"1920 960 300 50 "_qs + kVideo);
    EXPECT_EQ(messages.texts(), QStringList{u"生成并复制成功！"_qs});
}

TEST_F(PosterWindowTest, ShowsTheNewestPosterWhicheverAnswerComesFirst) {
    const QString older = u"https://img.example/older.png"_qs;
    const QString newer = u"https://img.example/newer.png"_qs;
    services.setPicture(older, png(QSize(40, 10), Qt::blue));
    services.setPicture(newer, png(QSize(30, 20), Qt::red));
    QLineEdit* address = control(u"海报地址编辑框");

    services.ignoreCancels(true); // the older fetch answers although it was typed over
    for (const bool olderAnswersFirst : {true, false}) {
        address->setText(u"https://img.example/none.png"_qs);
        settle();
        ASSERT_TRUE(shownPoster().isNull());

        services.hold(older);
        services.hold(newer);
        address->setText(older);
        ASSERT_TRUE(services.waitUntilRequested(older));
        address->setText(newer);
        ASSERT_TRUE(services.waitUntilRequested(newer));

        services.release(olderAnswersFirst ? older : newer);
        if (olderAnswersFirst) {
            // The older answer arrives and is handled while the newer fetch still hangs: it must not show.
            ASSERT_TRUE(answersHandledWhileLive(1));
            EXPECT_TRUE(shownPoster().isNull());
        } else {
            ASSERT_TRUE(QTest::qWaitFor([&] { return !shownPoster().isNull(); }, 30000));
        }
        services.release(olderAnswersFirst ? newer : older);
        settle();
        const QImage shown = shownPoster();
        EXPECT_EQ(shown.size(), QSize(30, 20)) << "older answers first: " << olderAnswersFirst;
        EXPECT_EQ(shown.pixelColor(0, 0), QColor(Qt::red));
    }

    EXPECT_EQ(window->posterStatus(), QString());

    // While loading, and when the body is no picture, the area says so instead of staying grey.
    services.setPicture(older, "<html>404</html>");
    services.hold(older);
    address->setText(older);
    EXPECT_TRUE(shownPoster().isNull());
    EXPECT_EQ(window->posterStatus(), video::PosterVideoPositionerWindow::kPosterLoading);
    services.release(older);
    settle();
    EXPECT_TRUE(shownPoster().isNull());
    EXPECT_EQ(window->posterStatus(), video::PosterVideoPositionerWindow::kPosterFailed);
    // The status fits its text and lies over the poster area.
    const QLabel* status = nullptr;
    for (const QLabel* label : window->findChildren<QLabel*>())
        if (label->text() == video::PosterVideoPositionerWindow::kPosterFailed)
            status = label;
    ASSERT_NE(status, nullptr);
    EXPECT_TRUE(status->isVisible());
    EXPECT_GE(status->width(), status->fontMetrics().horizontalAdvance(status->text()));
}

TEST_F(PosterWindowTest, TypingAnAddressNeverWaitsForTheNetwork) {
    using video::PosterVideoPositionerWindow;
    const QString typed = u"https://img.example/typed.png"_qs;
    QLineEdit* address = control(u"海报地址编辑框");
    address->clear();
    settle();

    // Every address on the way has a picture of its own, so that an older answer that got through
    // would show, and its fetch hangs until the test releases it, even once it is typed over.
    const QByteArray olderPicture = png(QSize(40, 10), Qt::blue);
    for (qsizetype n = 1; n <= typed.size(); ++n) {
        services.setPicture(typed.left(n), n == typed.size() ? png(QSize(25, 15), Qt::green) : olderPicture);
        services.hold(typed.left(n));
    }
    services.ignoreCancels(true);
    address->setFocus();
    // Had a keystroke waited for its fetch, typing would have ended only when that hold ran out.
    QTest::keyClicks(address, typed);
    EXPECT_FALSE(services.expired());
    EXPECT_EQ(address->text(), typed);
    EXPECT_TRUE(shownPoster().isNull());
    EXPECT_EQ(window->posterStatus(), PosterVideoPositionerWindow::kPosterLoading);

    // The older answers come first: the window keeps waiting for the last address's.
    for (qsizetype n = 1; n < typed.size(); ++n)
        services.release(typed.left(n));
    ASSERT_TRUE(services.waitUntilRequested(typed));
    ASSERT_TRUE(answersHandledWhileLive(1));
    EXPECT_TRUE(shownPoster().isNull());
    EXPECT_EQ(window->posterStatus(), PosterVideoPositionerWindow::kPosterLoading);
    services.release(typed);
    ASSERT_TRUE(answersHandledWhileLive(0));
    EXPECT_EQ(shownPoster().size(), QSize(25, 15));

    // The last address answers first and an older one late: the late answer replaces nothing.
    const QString shorter = typed.chopped(1);
    const qsizetype shorterAsked = services.requested().count(shorter);
    const qsizetype typedAsked = services.requested().count(typed);
    services.hold(shorter);
    services.hold(typed);
    QTest::keyClick(address, Qt::Key_Backspace);
    ASSERT_TRUE(services.waitUntilRequested(shorter, shorterAsked + 1));
    QTest::keyClick(address, typed.back().toLatin1());
    ASSERT_TRUE(services.waitUntilRequested(typed, typedAsked + 1));
    services.release(typed);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !shownPoster().isNull(); }, 30000));
    services.release(shorter);
    ASSERT_TRUE(answersHandledWhileLive(0));
    EXPECT_EQ(address->text(), typed);
    EXPECT_EQ(shownPoster().size(), QSize(25, 15));
    EXPECT_EQ(shownPoster().pixelColor(0, 0), QColor(Qt::green));
    EXPECT_EQ(window->posterStatus(), QString());
    EXPECT_FALSE(services.expired());
}

// What the program does when it ends with work still queued: the owner of the background work goes
// first, and nothing may call the services after they are gone.
class MortalServices : public GatedServices {
public:
    ~MortalServices() override { gone = true; }
    QString remoteText(const QString& path) override {
        QString text = GatedServices::remoteText(path);
        lateCalls += gone ? 1 : 0;
        return text;
    }
    QByteArray comHttpGet(const QString& address) override {
        QByteArray bytes = GatedServices::comHttpGet(address);
        lateCalls += gone ? 1 : 0;
        return bytes;
    }
    static inline std::atomic<bool> gone{false};
    static inline std::atomic<int> lateCalls{0};
};

TEST(PosterWindowAtExit, QueuedPreviewsAndGenerationsEndBeforeTheServices) {
    platform::MessageRecorder messages;
    {
        MortalServices services;
        services.holdAll(true); // every fetch hangs, as on a stalled network
        auto work = std::make_unique<BackgroundWork>();
        auto* window = new video::PosterVideoPositionerWindow(services);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        auto* address = window->findChild<QLineEdit*>(u"海报地址编辑框"_qs);
        for (const QString& typed :
             {u"https://img.example/a.png"_qs, u"https://img.example/b.png"_qs, u"https://img.example/c.png"_qs})
            address->setText(typed);
        QTest::mouseClick(window->findChild<QPushButton*>(u"点击生成定位视频海报按钮"_qs), Qt::LeftButton);
        ASSERT_TRUE(services.waitUntilRequested(PosterVideoPositioner::kTemplatePath));

        work.reset(); // main's owner goes before the services
        // The held fetches ended because they were cancelled, not because their hold ran out.
        EXPECT_FALSE(services.expired());
        delete window;
    }
    // Whatever the window left behind has run.
    BackgroundWork::current().waitForDone();
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(MortalServices::lateCalls.load(), 0);
    EXPECT_TRUE(messages.messages.isEmpty());
}

} // namespace
