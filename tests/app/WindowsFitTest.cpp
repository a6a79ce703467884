#include "app/AdvertWindow.h"
#include "app/HelpWindow.h"
#include "app/MainWindow.h"
#include "history/HistoryWindow.h"
#include "preview/live/LivePreviewWindow.h"
#include "app/UpdateWindow.h"
#include "common/FakeServices.h"
#include "common/TestDoubles.h"
#include "ui/Fit.h"
#include "ui/ToolWindow.h"
#include "ui/WebEngine.h"
#include "net/Printing.h"
#include "tools/ToolTable.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace vorlik;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

template <typename W> W* place(QWidget* window, const char* name, QRect geometry) {
    auto* w = new W(window);
    w->setObjectName(QString::fromUtf8(name));
    w->setGeometry(geometry);
    return w;
}

// The controls it names, and only those, are reported: one whole and one cut of each kind.
TEST(ClippedTexts, ReportsEveryKindOfControlThatCutsItsText) {
    QWidget window;
    window.resize(300, 200);
    const QString line = QStringLiteral("宽度高度间距");
    place<QLabel>(&window, "wholeLabel", {0, 0, 100, 20})->setText(line);
    place<QLabel>(&window, "narrowLabel", {0, 20, 40, 20})->setText(line);
    place<QLabel>(&window, "lowLabel", {0, 40, 100, 8})->setText(line);
    place<QLabel>(&window, "pastTheWindow", {260, 60, 100, 20})->setText(line);
    auto* wrapped = place<QLabel>(&window, "shortWrapped", {0, 80, 40, 20});
    wrapped->setWordWrap(true);
    wrapped->setText(line + line);
    auto* tallWrapped = place<QLabel>(&window, "tallWrapped", {100, 80, 40, 80});
    tallWrapped->setWordWrap(true);
    tallWrapped->setText(line + line);
    place<QPushButton>(&window, "wholeButton", {0, 100, 100, 30})->setText(line);
    place<QPushButton>(&window, "narrowButton", {0, 130, 40, 30})->setText(line);
    place<QCheckBox>(&window, "narrowCheck", {150, 0, 50, 20})->setText(line);
    place<QLineEdit>(&window, "lowEdit", {150, 20, 80, 10});
    place<QLineEdit>(&window, "longEdit", {150, 40, 40, 24})->setText(line + line); // scrolls: not cut
    auto* combo = place<QComboBox>(&window, "narrowCombo", {150, 70, 70, 24});
    combo->addItems({QStringLiteral("一"), line + line});
    place<QGroupBox>(&window, "narrowGroup", {150, 100, 40, 40})->setTitle(line);
    place<QLabel>(&window, "hiddenLabel", {0, 0, 5, 5})->hide();
    // A line break at the end adds an empty line that the alignment places with the text: aligned to the top,
    // the text's own line shows whole; centred in a one-line box, it is pushed up out of it.
    auto* topBreak = place<QLabel>(&window, "topAlignedBreak", {0, 160, 100, 20});
    topBreak->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    topBreak->setText(line + u'\n');
    auto* centredBreak = place<QLabel>(&window, "centredBreak", {150, 160, 100, 20});
    centredBreak->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    centredBreak->setText(line + u'\n');

    EXPECT_THAT(fit::clippedTexts(&window),
                ::testing::UnorderedElementsAre("narrowLabel: " + line, "lowLabel: " + line, "pastTheWindow: " + line,
                                                "shortWrapped: " + line + line, "narrowButton: " + line,
                                                "narrowCheck: " + line, QStringLiteral("lowEdit: (an empty line)"),
                                                "narrowCombo: " + line + line, "narrowGroup: " + line,
                                                "centredBreak: " + line + u'\n'));
}

TEST(FitHeightToControls, LeavesTheLayoutsTopMarginUpToEightPixelsUnderTheLowestVisibleControl) {
    struct Case {
        int top, bottom;
        int expectedHeight;
    };
    for (const Case& c : {Case{4, 120, 124}, Case{16, 120, 128}, Case{0, 90, 90}}) {
        QWidget window;
        window.resize(200, 300);
        place<QLabel>(&window, "first", {10, c.top, 50, 20});
        place<QLabel>(&window, "last", {10, c.bottom - 30, 50, 30});
        place<QLabel>(&window, "hiddenData", {10, 250, 50, 30})->hide();
        fit::fitHeightToControls(&window);
        EXPECT_EQ(window.size(), QSize(200, c.expectedHeight)) << "top " << c.top;
        EXPECT_EQ(window.minimumSize(), window.maximumSize()) << "the size is fixed";
    }
}

// The cut texts of a shown window on every page of its page controls (tab controls hold one too): a page
// counts only while it is shown.
QStringList clippedOnEveryPage(QWidget* window) {
    QStringList cut = fit::clippedTexts(window);
    for (QStackedWidget* pages : window->findChildren<QStackedWidget*>()) {
        const int shown = pages->currentIndex();
        for (int page = 0; page < pages->count(); ++page) {
            if (page == shown)
                continue;
            pages->setCurrentIndex(page);
            for (const QString& text : fit::clippedTexts(window))
                cut << pages->parentWidget()->objectName() + u" page "_qs + QString::number(page) + u": "_qs + text;
        }
        pages->setCurrentIndex(shown);
    }
    return cut;
}

class EveryWindow : public ::testing::Test {
protected:
    static void SetUpTestSuite() { web::setEngineEnabled(false); }
    fakes::FakeServices services;
};

// With the assistant's font, every text of every built window is whole.
TEST_F(EveryWindow, ShowsEveryTextWhole) {
    for (const tools::ToolEntry& entry : tools::toolTable()) {
        if (!entry.factory)
            continue;
        std::unique_ptr<ToolWindow> window(entry.factory(services));
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        window->show(); // pages of tab controls are laid out when shown
        EXPECT_THAT(clippedOnEveryPage(window.get()), IsEmpty()) << entry.caption.toString().toStdString();
    }
    app::HelpWindow help;
    help.show();
    EXPECT_THAT(clippedOnEveryPage(&help), IsEmpty()) << "help";
    QTemporaryDir folder;
    app::UpdateWindow update(services, folder.filePath(app::UpdateWindow::targetFileName()));
    update.show();
    EXPECT_THAT(clippedOnEveryPage(&update), IsEmpty()) << "update";
    app::AdvertWindow advert(services, folder.filePath(u"配置.ini"_qs), app::AdvertWindow::Content{}, nullptr);
    advert.setAttribute(Qt::WA_DeleteOnClose, false);
    advert.show();
    EXPECT_THAT(clippedOnEveryPage(&advert), IsEmpty()) << "advert";
    app::MainWindow main(services);
    main.show();
    EXPECT_THAT(clippedOnEveryPage(&main), IsEmpty()) << "main window";
    history::HistoryWindow history(folder.filePath(u"历史.db"_qs), {}, {});
    history.show();
    EXPECT_THAT(clippedOnEveryPage(&history), IsEmpty()) << "history";
    preview::LivePreviewWindow livePreview(services);
    livePreview.show();
    EXPECT_THAT(clippedOnEveryPage(&livePreview), IsEmpty()) << "live preview";
}

// Every message box a tool window shows for its form as it opens (a success or a refusal), and the shell's
// long-captioned ones: its text whole, as plain text, and the box as wide as its caption needs.
TEST_F(EveryWindow, ShowsEveryMessageBoxWithItsCaptionWhole) {
    QList<Message> shown;
    {
        platform::MessageRecorder recorder;
        platform::BrowserRecorder browser;
        for (const tools::ToolEntry& entry : tools::toolTable()) {
            if (!entry.factory)
                continue;
            std::unique_ptr<ToolWindow> window(entry.factory(services));
            window->setAttribute(Qt::WA_DeleteOnClose, false);
            for (QAbstractButton* button : window->actionButtons()) {
                button->click();
                EXPECT_TRUE(QTest::qWaitFor([&] { return window->pendingWork() == 0; }, 10000));
            }
        }
        shown = recorder.messages;
    }
    ASSERT_GT(shown.size(), 20);
    shown += {Message{u"快放到店铺看看效果吧！"_qs, u"生成轮播并复制成功！"_qs},
              Message{u"请联网再使用本软件！\r\n谢谢合作！"_qs, u"网络未连接！请检查..."_qs, MessageIcon::Warning},
              Message{u"该程序已经运行,请勿重复运行!"_qs, u"警告！"_qs}};
    QSet<QString> seen;
    for (const Message& m : shown) {
        if (seen.contains(m.caption + u'\n' + m.text))
            continue;
        seen.insert(m.caption + u'\n' + m.text);
        const std::unique_ptr<QMessageBox> box = platform::messageBox(nullptr, m);
        box->setWindowModality(Qt::NonModal);
        box->show();
        EXPECT_EQ(fit::clippedCaption(box.get()), QString()) << box->width() << " " << m.text.toStdString();
        EXPECT_THAT(fit::clippedTexts(box.get()), IsEmpty()) << m.caption.toStdString();
    }
}

// A finding names the tag it is about: the box shows it as it is written, not as markup.
TEST(MessageBox, ShowsItsTextAsPlainText) {
    const Message finding{u"第 1 行：<div> 没有结束标签：编辑器会在它认为合适的地方补上 </div>"_qs};
    const std::unique_ptr<QMessageBox> box = platform::messageBox(nullptr, finding);
    EXPECT_EQ(box->textFormat(), Qt::PlainText);
    box->setWindowModality(Qt::NonModal);
    box->show();
    bool found = false;
    for (const QLabel* label : box->findChildren<QLabel*>())
        found |= label->text() == finding.text && label->textFormat() == Qt::PlainText;
    EXPECT_TRUE(found);
}

// A box a program shows before it ends closes by itself when nobody is there to answer it.
TEST(MessageBox, ClosesByItselfWhenAskedTo) {
    EXPECT_EQ(platform::showMessage(nullptr, Message{u"该程序已经运行,请勿重复运行!"_qs, u"警告！"_qs}, platform::Buttons::Ok, 50),
              platform::Answer::Cancel);
}

// Windows sized from an outer size are fitted; the ones a layout gives whole (frameless, or a client
// size) keep theirs.
TEST_F(EveryWindow, LeavesNoEmptyBandUnderTheLastControl) {
    auto band = [](const QWidget& window) {
        int bottom = 0;
        for (const QWidget* child : window.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (child->isVisibleTo(&window))
                bottom = std::max(bottom, child->geometry().bottom() + 1);
        return window.height() - bottom;
    };
    for (const tools::ToolEntry& entry : tools::toolTable()) {
        if (!entry.factory)
            continue;
        std::unique_ptr<ToolWindow> window(entry.factory(services));
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        if (fit::keepsLayoutSize(window.get()))
            continue;
        EXPECT_LE(band(*window), fit::kBottomMargin)
            << entry.caption.toString().toStdString() << " " << window->height();
    }
    app::HelpWindow help;
    EXPECT_LE(band(help), fit::kBottomMargin);
    QTemporaryDir folder;
    app::UpdateWindow update(services, folder.filePath(app::UpdateWindow::targetFileName()));
    EXPECT_LE(band(update), fit::kBottomMargin);
}

} // namespace
