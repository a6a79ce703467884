// ToolWindow::connectFetching: what a click of a fetching tool does on the UI thread and what it
// leaves to a worker.
#include "common/FakeServices.h"
#include "common/TestDoubles.h"
#include "framework/BackgroundWork.h"
#include "ui/ToolWindow.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>

using namespace vorlik;

namespace {

const QString kBox = QStringLiteral("地址编辑框");

// A tool that counts its checks and runs; a run waits until the test opens its gate, so that the
// test sees the click while its work is still going.
struct CountingTool {
    struct Shared {
        std::atomic<int> checks{0}, runs{0};
        std::mutex lock;
        std::condition_variable opened;
        bool open = false;

        void openGate() {
            const std::lock_guard hold(lock);
            open = true;
            opened.notify_all();
        }
    };
    std::shared_ptr<Shared> shared = std::make_shared<Shared>();

    std::optional<Outcome> check(const FormState& form) const {
        ++shared->checks;
        if (form.text(kBox).isEmpty())
            return Outcome::refuse(QStringLiteral("请输入地址"), kBox);
        return std::nullopt;
    }
    Outcome run(const FormState& form, Services&) const {
        ++shared->runs;
        std::unique_lock hold(shared->lock);
        shared->opened.wait(hold, [this] { return shared->open; });
        return Outcome::deliver(form.text(kBox), QStringLiteral("取到了"));
    }
};

class FetchingWindow : public ToolWindow {
public:
    FetchingWindow(Services& services, const CountingTool& tool) : ToolWindow(services) {
        box->setObjectName(kBox);
        button->setObjectName(QStringLiteral("获取按钮"));
        button->move(0, 30);
        connectFetching(button, tool);
    }
    QLineEdit* box = new QLineEdit(this);
    QPushButton* button = new QPushButton(QStringLiteral("获取"), this);
};

TEST(ConnectFetching, RefusesAtOnceRunsOnceOffTheUiThreadWithTheButtonOff) {
    fakes::FakeServices services;
    BackgroundWork work; // outlives the window: its end waits for a run still going
    platform::MessageRecorder messages;
    CountingTool tool;
    // The gate opens however the test ends, so that no run is left waiting.
    struct Opener {
        CountingTool::Shared& shared;
        ~Opener() { shared.openGate(); }
    } opener{*tool.shared};
    FetchingWindow window(services, tool);
    window.setAttribute(Qt::WA_DeleteOnClose, false);
    window.show();

    // A refusal is applied during the click itself: no work starts, the button stays on.
    QTest::mouseClick(window.button, Qt::LeftButton);
    EXPECT_EQ(messages.texts(), QStringList{u"请输入地址"_qs});
    EXPECT_EQ(tool.shared->checks, 1);
    EXPECT_EQ(window.pendingWork(), 0);
    EXPECT_TRUE(window.button->isEnabled());

    // A form the check lets through runs on a worker: the button is off until its outcome is applied.
    window.box->setText(u"https://shop.example/"_qs);
    QTest::mouseClick(window.button, Qt::LeftButton);
    EXPECT_EQ(tool.shared->checks, 2);
    EXPECT_EQ(window.pendingWork(), 1);
    EXPECT_FALSE(window.button->isEnabled());
    EXPECT_EQ(messages.messages.size(), 1); // nothing said yet
    ASSERT_TRUE(QTest::qWaitFor([&] { return tool.shared->runs == 1; }, 10000));
    // The run has the form of the click, whatever is typed meanwhile.
    window.box->setText(u"typed later"_qs);

    tool.shared->openGate();
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.pendingWork() == 0; }, 10000));
    EXPECT_TRUE(window.button->isEnabled());
    EXPECT_EQ(messages.texts(), (QStringList{u"请输入地址"_qs, u"取到了"_qs}));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), u"https://shop.example/"_qs);
    // The run did not check the form again.
    EXPECT_EQ(tool.shared->checks, 2);
    EXPECT_EQ(tool.shared->runs, 1);
}

} // namespace
