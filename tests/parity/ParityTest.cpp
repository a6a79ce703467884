// Every tool of the tool table, driven twice with the same values: once in its shown window as a seller
// does it (clicks, typing, pasting, choosing, the action button) and once through `vorlik-cli generate`.
// Both must deliver the same bytes. A tool without a row here fails: add one when you add a tool.
#include "check/Check.h"
#include "cli/Cli.h"
#include "common/LoopbackTemplates.h"
#include "common/ParityRows.h"
#include "common/Pictures.h"
#include "common/TestDoubles.h"
#include "common/Typing.h"
#include "ui/ToolWindow.h"
#include "generators/widgets/MobileCouponLink.h"
#include "history/ToolPatterns.h"
#include "platform/Paths.h"
#include "tools/HeadlessTool.h"
#include "tools/ToolTable.h"
#include "vorlik/BuildConfig.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QDropEvent>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMimeData>
#include <QMutex>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QUrl>

#include <memory>

using namespace vorlik;
using namespace vorlik::testing;

namespace {

QWidget* control(ToolWindow& window, const QString& name) {
    for (QWidget* w : window.findChildren<QWidget*>(name))
        if (!qobject_cast<QComboBox*>(w->parentWidget()))
            return w;
    return nullptr;
}

using vorlik::testing::type;

// Puts one value into the shown window as a seller does.
void enterAsSeller(ToolWindow& window, const Entry& e) {
    QWidget* c = control(window, e.control);
    ASSERT_NE(c, nullptr) << e.control.toStdString();
    if (e.how == How::Drop) {
        QList<QUrl> files;
        for (const QString& line : e.value.split(u'\n'))
            files.append(QUrl::fromLocalFile(line));
        QMimeData data;
        data.setUrls(files);
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(&window, &enter);
        ASSERT_TRUE(enter.isAccepted()) << "the window takes no dropped files";
        QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(&window, &drop);
        return;
    }
    if (auto* box = qobject_cast<QAbstractButton*>(c)) {
        const bool wanted = e.value == u"1";
        if (box->isChecked() != wanted)
            QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(7, box->height() / 2)); // on the indicator
        ASSERT_EQ(box->isChecked(), wanted) << e.control.toStdString();
        return;
    }
    if (auto* combo = qobject_cast<QComboBox*>(c)) {
        const int index = combo->findText(e.value);
        ASSERT_GE(index, 0) << e.value.toStdString();
        QTest::mouseClick(combo, Qt::LeftButton);
        QAbstractItemView* list = combo->view();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(list->window()));
        // An open list ignores a release that comes as quick as the second click of a double-click:
        // the item is clicked until the list takes the click and closes.
        const QRect item = list->visualRect(list->model()->index(index, 0));
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                if (list->isVisible())
                    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, item.center());
                return !list->isVisible();
            },
            30000));
        ASSERT_EQ(combo->currentIndex(), index);
        return;
    }
    QWidget* target = c;
    if (auto* area = qobject_cast<QAbstractScrollArea*>(c))
        target = area->viewport();
    QTest::mouseClick(target, Qt::LeftButton, {}, target->rect().center());
    ASSERT_TRUE(c->hasFocus()) << e.control.toStdString();
    // What is typed or pasted next replaces the selection at once: the box is never empty between.
    QTest::keyClick(c, Qt::Key_A, Qt::ControlModifier);
    if (e.value.isEmpty()) {
        QTest::keyClick(c, Qt::Key_Delete);
        return;
    }
    switch (e.how) {
    case How::Type:
        type(c, e.value);
        break;
    case How::Paste:
        QGuiApplication::clipboard()->setText(e.value);
        QTest::keyClick(c, Qt::Key_V, Qt::ControlModifier);
        break;
    case How::Lines: {
        const QStringList lines = e.value.split(u'\n');
        for (qsizetype i = 0; i < lines.size(); ++i) {
            if (i > 0)
                QTest::keyClick(c, Qt::Key_Return);
            type(c, lines[i]);
        }
        break;
    }
    case How::Drop: // dropped on the window above, never typed into a box
        break;
    }
}

QAbstractButton* buttonFor(ToolWindow& window, const QString& name) {
    for (QAbstractButton* b : window.actionButtons())
        if (name.isEmpty() || b->objectName() == name)
            return b;
    return nullptr;
}

void waitForBackgroundWork(ToolWindow& window) {
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.pendingWork() == 0; }, 60000))
        << "background work did not finish";
}

// Names a tool asked of its window's form that no control of the window has: a control renamed in
// the layout alone, which would otherwise read as "not filled in" without a word.
class UnknownNames {
public:
    UnknownNames() { FormState::setUnknownNameWatcher(&UnknownNames::record); }
    ~UnknownNames() { FormState::setUnknownNameWatcher(nullptr); }
    static QStringList taken() {
        const QMutexLocker lock(&s_mutex);
        QStringList names = s_names;
        s_names.clear();
        names.removeDuplicates();
        return names;
    }

private:
    static void record(const QString& name) {
        const QMutexLocker lock(&s_mutex);
        s_names.append(name);
    }
    static inline QMutex s_mutex;
    static inline QStringList s_names;
};

class Parity : public ::testing::TestWithParam<const tools::ToolEntry*> {
protected:
    void TearDown() override {
        const QStringList unknown = UnknownNames::taken();
        EXPECT_TRUE(unknown.isEmpty()) << "the tool reads controls its window does not have: "
                                       << unknown.join(u", "_qs).toStdString();
    }
    UnknownNames m_unknownNames;
};

TEST_P(Parity, WindowAndCommandLineDeliverTheSameBytes) {
    const tools::ToolEntry& tool = *GetParam();
    const ToolRow* row = rowFor(tool.caption);
    ASSERT_NE(row, nullptr) << "no values for the tool " << tool.caption.toString().toStdString()
                            << ": add its row to tests/parity/ParityTest.cpp";
    RowServices rowServices(*row);
    vorlik::testing::LoopbackTemplates& services = rowServices.services;

    QStringList covered;
    for (const Case& c : row->cases) {
        SCOPED_TRACE(c.button.toStdString());
        // The window, shown and driven by mouse and keyboard.
        QString fromWindow;
        QStringList windowSaid; // every message of a case that copies nothing
        QStringList reactionMessages; // shown by the controls' reactions, not by the outcome
        QStringList outcomeNotes;     // remarks beside the result, which the command line prints last
        {
            platform::MessageRecorder messages;
            platform::BrowserRecorder browser;
            std::unique_ptr<ToolWindow> window(tool.factory(services));
            window->setAttribute(Qt::WA_DeleteOnClose, false);
            QStringList outcomeMessages;
            QObject::connect(window.get(), &ToolWindow::outcomeApplied, [&](const Outcome& o) {
                for (const Message& m : o.messages)
                    outcomeMessages.append(m.text);
                outcomeNotes += o.notes;
            });
            window->show();
            ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
            // As the command line does: a radio button's 0 after the other values, once another radio
            // of its group has been chosen.
            QList<Entry> ordered, radiosOff;
            for (const Entry& e : c.entries)
                (e.value == u"0" && window->findChild<QRadioButton*>(e.control) ? radiosOff : ordered).append(e);
            for (const Entry& e : ordered + radiosOff)
                ASSERT_NO_FATAL_FAILURE(enterAsSeller(*window, e));
            QAbstractButton* button = buttonFor(*window, c.button);
            ASSERT_NE(button, nullptr);
            covered.append(button->objectName());
            const QString sentinel = u"(nothing copied)"_qs;
            QGuiApplication::clipboard()->setText(sentinel);
            QTest::mouseClick(button, Qt::LeftButton);
            ASSERT_NO_FATAL_FAILURE(waitForBackgroundWork(*window));
            fromWindow = QGuiApplication::clipboard()->text();
            if (c.result != Result::Copied) {
                ASSERT_EQ(fromWindow, sentinel) << "copied though nothing should be";
                ASSERT_FALSE(messages.texts().isEmpty()) << "nothing said";
                windowSaid = messages.texts();
            } else if (!row->copies) {
                ASSERT_EQ(fromWindow, sentinel) << "a tool that writes files copied something";
                fromWindow.clear();
                for (const QString& m : outcomeMessages)
                    fromWindow += m + u'\n';
            }
            ASSERT_TRUE(c.result != Result::Copied || fromWindow != sentinel)
                << "nothing copied; messages: " << messages.texts().join(u" / "_qs).toStdString()
                << "; requests: " << services.server().requests().join(" / ").toStdString();
            reactionMessages = messages.texts();
            for (const QString& m : outcomeMessages)
                reactionMessages.removeOne(m);
        }

        // The command line with the same values.
        QStringList args = {u"generate"_qs, tool.caption.toString()};
        if (!c.button.isEmpty())
            args << u"--button"_qs << c.button;
        for (const Entry& e : c.entries)
            args << e.control + u'=' + e.value;
        QByteArray out, err;
        const int status =
            cli::run(args, services, {[&](const QByteArray& b) { out += b; }, [&](const QByteArray& b) { err += b; }});
        if (c.result != Result::Copied) {
            // Nothing on standard output; every message of the window on standard error (a line of its
            // own, which may name the program or the control before it).
            EXPECT_EQ(status, c.result == Result::Refused ? cli::kRefused : cli::kOk) << err.toStdString();
            EXPECT_TRUE(out.isEmpty()) << out.toStdString();
            const QStringList lines = QString::fromUtf8(err).split(u'\n', Qt::SkipEmptyParts);
            EXPECT_EQ(lines.size(), windowSaid.size()) << err.toStdString();
            for (qsizetype k = 0; k < std::min(lines.size(), windowSaid.size()); ++k)
                EXPECT_TRUE(lines[k].endsWith(windowSaid[k])) << lines[k].toStdString();
            continue;
        }
        EXPECT_EQ(status, cli::kOk) << err.toStdString();
        EXPECT_EQ(QString::fromUtf8(out), fromWindow);
        // What the reactions said in the window, the command line says on standard error.
        QStringList said;
        for (QString line : QString::fromUtf8(err).split(u'\n', Qt::SkipEmptyParts)) {
            EXPECT_TRUE(line.startsWith(u"vorlik-cli: "_qs)) << line.toStdString();
            line.remove(0, QStringLiteral("vorlik-cli: ").size());
            if (!line.startsWith(u"link: "))
                said.append(line);
        }
        EXPECT_EQ(said, reactionMessages + outcomeNotes);
    }

    // Every action button of the window is run by some case.
    std::unique_ptr<ToolWindow> window(tool.factory(services));
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    ASSERT_FALSE(window->actionButtons().isEmpty()) << "the window registers no action button";
    for (QAbstractButton* b : window->actionButtons())
        EXPECT_TRUE(covered.contains(b->objectName()))
            << "no case presses " << b->objectName().toStdString() << ": add one to the tool's row";
}

// What a run on a headless window said and delivered, for comparing runs.
QStringList saidBy(const tools::HeadlessTool::Run& run) {
    QStringList said = run.messages;
    said << u"problem: "_qs + run.problem;
    if (!run.outcome)
        return said << u"(no outcome)"_qs;
    for (const Message& m : run.outcome->messages)
        said << u"message: "_qs + m.text;
    said << u"notes: "_qs + run.outcome->notes.join(u" / "_qs) << u"focus: "_qs + run.outcome->focus;
    said << u"clipboard: "_qs + run.outcome->clipboard.value_or(u"(none)"_qs);
    // The form it was made from, control by control (a radio button's group is named after widgets of
    // its own window).
    for (const QString& name : run.form.names()) {
        const FormState::Field& f = *run.form.field(name);
        said << u"form: "_qs + name + u'=' + f.text + u'|' + QString::number(f.checked) + u'|' +
                    QString::number(f.index) + u'|' + f.items.join(u',') + u'|' + QString::number(f.readOnly);
    }
    return said;
}

// A batch runs its rows on one window set back between them, the values of boxes that nothing else
// follows put straight into the form: every case, run twice over in a row there, gives what it gives on
// a fresh window of its own, from the same form.
TEST_P(Parity, ABatchOnOneWindowGivesWhatFreshWindowsGive) {
    const tools::ToolEntry& tool = *GetParam();
    const ToolRow* row = rowFor(tool.caption);
    ASSERT_NE(row, nullptr);
    RowServices rowServices(*row);
    vorlik::testing::LoopbackTemplates& services = rowServices.services;
    QStringList opened;
    const ToolWindow::Sink sink{.message = [&](const Message& m, const Outcome*) { opened << u"said: "_qs + m.text; },
                                .open = [&](const QString& address) { opened << u"link: "_qs + address; }};
    auto values = [](const Case& c) {
        QList<tools::Assignment> v;
        for (const Entry& e : c.entries)
            v.append({e.control, e.value});
        return v;
    };
    auto runOn = [&](tools::HeadlessTool& headless, const Case& c) {
        opened.clear();
        tools::HeadlessTool::Run run;
        headless.start(run, values(c), c.button);
        while (run.running())
            headless.waitForSome();
        headless.finished(run);
        return saidBy(run) + opened;
    };
    QList<QStringList> fresh;
    for (const Case& c : row->cases) {
        tools::HeadlessTool headless(tool, services, sink);
        fresh.append(runOn(headless, c));
    }
    tools::HeadlessTool batch(tool, services, sink);
    batch.reuseWindow();
    for (int round = 0; round < 2; ++round)
        for (qsizetype i = 0; i < row->cases.size(); ++i)
            EXPECT_EQ(runOn(batch, row->cases[i]), fresh[i]) << "case " << i << ", round " << round;
}

std::vector<const tools::ToolEntry*> builtTools() {
    std::vector<const tools::ToolEntry*> tools;
    for (const tools::ToolEntry& e : tools::toolTable())
        if (e.factory)
            tools.push_back(&e);
    return tools;
}

INSTANTIATE_TEST_SUITE_P(EveryTool, Parity, ::testing::ValuesIn(builtTools()),
                         [](const ::testing::TestParamInfo<const tools::ToolEntry*>& info) {
                             return "tool" + std::to_string(info.index);
                         });

// The line breaks of a multi-line box reach the snippet as CR LF, whether pasted with CR LF or typed.
TEST(ParityLineBreaks, PastedAndTypedLinesGiveCrLf) {
    vorlik::testing::LoopbackTemplates services;
    for (const auto& [how, value] : {std::pair{How::Paste, kPastedCrLf}, std::pair{How::Lines, kTypedLines}}) {
        platform::MessageRecorder messages;
        std::unique_ptr<ToolWindow> window(tools::findTool(u"通用全屏代码")->factory(services));
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        ASSERT_NO_FATAL_FAILURE(enterAsSeller(*window, {u"全屏代码内容编辑框"_qs, value, how}));
        QString crlf = value;
        crlf.replace(u"\r\n"_qs, u"\n"_qs).replace(u'\n', u"\r\n"_qs);
        EXPECT_EQ(window->formState().text(u"全屏代码内容编辑框"_qs), crlf);
    }
}

// A radio button's 0 counts once the row's other values are in: a command line or a CSV row may name
// every radio of a group, in any order; only a group left with the named radio checked is refused.
TEST(ParityRadios, EveryRadioOfAGroupInAnyOrder) {
    vorlik::testing::LoopbackTemplates services;
    auto run = [&](const QStringList& args, QByteArray* out, QByteArray* err) {
        return cli::run(args, services,
                        {[out](const QByteArray& b) { *out += b; }, [err](const QByteArray& b) { *err += b; }});
    };
    const QStringList numerals = {u"一"_qs, u"二"_qs, u"三"_qs, u"四"_qs};
    QStringList screens;
    for (const QString& n : numerals)
        screens << u"第"_qs + n + u"屏宽度编辑框=1920"_qs << u"第"_qs + n + u"屏高度编辑框=500"_qs
                << u"第"_qs + n + u"屏背景编辑框=b.jpg"_qs << u"第"_qs + n + u"屏内容编辑框=<p>"_qs + n + u"</p>"_qs;
    const QString blocks = u"footer-more-trigger"_qs; // two per screen

    QByteArray out, err;
    EXPECT_EQ(run(QStringList{u"generate"_qs, u"多层固定背景"_qs, u"一屏固定背景单选框=0"_qs, u"二屏固定背景单选框=0"_qs,
                              u"三屏固定背景单选框=0"_qs, u"四屏固定背景单选框=1"_qs} +
                      screens,
                  &out, &err),
              cli::kOk)
        << err.toStdString();
    EXPECT_EQ(QString::fromUtf8(out).count(blocks), 8);

    // The start choice (two screens) named 0 with no other chosen: refused with the reason.
    out.clear();
    err.clear();
    EXPECT_NE(run(QStringList{u"generate"_qs, u"多层固定背景"_qs, u"二屏固定背景单选框=0"_qs} + screens, &out, &err),
              cli::kOk);
    EXPECT_TRUE(out.isEmpty());
    EXPECT_TRUE(QString::fromUtf8(err).contains(
        u"二屏固定背景单选框 is a radio button: it is cleared by choosing another of its group"_qs))
        << err.toStdString();

    // One column per radio: every row names the whole group.
    QTemporaryDir dir;
    QFile csv(dir.filePath(u"rows.csv"_qs));
    ASSERT_TRUE(csv.open(QIODevice::WriteOnly));
    QStringList header, row1, row4;
    for (qsizetype k = 0; k < numerals.size(); ++k) {
        header << numerals[k] + u"屏固定背景单选框"_qs;
        row1 << (k == 0 ? u"1"_qs : u"0"_qs);
        row4 << (k == 3 ? u"1"_qs : u"0"_qs);
    }
    csv.write((header.join(u',') + u"\r\n"_qs + row1.join(u',') + u"\r\n"_qs + row4.join(u',') + u"\r\n"_qs).toUtf8());
    csv.close();
    out.clear();
    err.clear();
    EXPECT_EQ(run(QStringList{u"generate"_qs, u"多层固定背景"_qs, u"--csv"_qs, csv.fileName()} + screens, &out, &err),
              cli::kOk)
        << err.toStdString();
    EXPECT_EQ(QString::fromUtf8(out).count(blocks), 2 + 8);
}

// Rows of a tool that fetches its template run a few at a time; each still gives what a run of its
// own gives, in the order of the file, and a refused row stops none of the others.
TEST(ParityBatch, RowsWithBackgroundWorkMatchSingleRuns) {
    vorlik::testing::LoopbackTemplates services;
    auto run = [&](const QStringList& args, QByteArray* out, QByteArray* err) {
        return cli::run(args, services,
                        {[out](const QByteArray& b) { *out += b; }, [err](const QByteArray& b) { *err += b; }});
    };
    QTemporaryDir dir;
    QFile csv(dir.filePath(u"rows.csv"_qs));
    ASSERT_TRUE(csv.open(QIODevice::WriteOnly));
    csv.write(u"宽度编辑框1,高度编辑框2,内容编辑框1\r\n"_qs.toUtf8());
    const int rows = 7, refused = 4; // each row takes two lines of the file
    for (int r = 1; r <= rows; ++r)
        csv.write(QStringLiteral("%1,%2,\"<p>row %3</p>\r\n<p>, \"\"quoted\"\"</p>\"\r\n")
                      .arg(900 + r)
                      .arg(r == refused ? QString() : QString::number(100 + r))
                      .arg(r)
                      .toUtf8());
    csv.close();

    QByteArray out, err;
    EXPECT_EQ(run({u"generate"_qs, u"消除模块间隙"_qs, u"--csv"_qs, csv.fileName()}, &out, &err), cli::kRefused);
    EXPECT_EQ(err, QStringLiteral("vorlik-cli: line %1: 高度编辑框2: 请输入高度\n").arg(2 * refused).toUtf8());

    QByteArray expected;
    for (int r = 1; r <= rows; ++r) {
        if (r == refused)
            continue;
        QByteArray single, singleErr;
        ASSERT_EQ(run({u"generate"_qs, u"消除模块间隙"_qs, QStringLiteral("宽度编辑框1=%1").arg(900 + r),
                       QStringLiteral("高度编辑框2=%1").arg(100 + r),
                       QStringLiteral("内容编辑框1=<p>row %1</p>\r\n<p>, \"quoted\"</p>").arg(r)},
                      &single, &singleErr),
                  cli::kOk)
            << singleErr.toStdString();
        expected += QStringLiteral("<!-- line %1 -->\n").arg(2 * r).toUtf8() + single;
        if (!single.endsWith('\n'))
            expected += '\n';
    }
    EXPECT_EQ(QString::fromUtf8(out), QString::fromUtf8(expected));
}


// What every tool makes from the values above passes the snippet check without an 错误 (at the
// full-screen width: some of the snippets are full-screen code).
TEST(ParityCheck, OurSnippetsHaveNoErrors) {
    vorlik::testing::LoopbackTemplates services;
    const vorlik::testing::TestFolders folders;
    for (const ToolRow& row : rows()) {
        // Its code is for the marketplace's desktop listing tool, which uploads the local slice files
        // its addresses name and puts their web addresses in: it is never pasted as it stands.
        if (!row.copies || row.tool == u"一键上传详情切片")
            continue;
        for (const auto& [address, page] : row.pages)
            services.pages.insert(address, page);
        for (const Case& c : row.cases) {
            if (c.result != Result::Copied)
                continue;
            QStringList args = {u"generate"_qs, row.tool};
            if (!c.button.isEmpty())
                args << u"--button"_qs << c.button;
            for (const Entry& e : c.entries)
                args << e.control + u'=' + e.value;
            QByteArray out, err;
            ASSERT_EQ(cli::run(args, services,
                               {[&](const QByteArray& b) { out += b; }, [&](const QByteArray& b) { err += b; }}),
                      cli::kOk)
                << row.tool.toStdString() << ": " << err.toStdString();
            const QString snippet = QString::fromUtf8(out);
            for (const check::Finding& f : check::run(snippet, 1920))
                EXPECT_NE(f.severity, check::Severity::Error)
                    << row.tool.toStdString() << " " << c.button.toStdString() << " " << f.line << ":" << f.column
                    << ": " << f.message.toStdString() << "\n  at: " << snippet.mid(f.offset, 80).toStdString();
        }
    }
}

// ---- reading a snippet back into its tool ----------------------------------------------------------

// Tools whose snippet does not give the typed values back, and why. Every other tool must restore. A snippet
// of theirs is refused: with "这段代码是“<tool>”生成的，但……" where it is recognisably theirs, otherwise (the
// seller's own code rewritten, a link, a fetched style sheet: nothing of a template of ours) as matching none.
struct NotRestorable {
    QString why;
    bool recognised;
};
const QHash<QString, NotRestorable>& notRestorable() {
    static const QHash<QString, NotRestorable> tools = {
        {u"获取店铺CSS"_qs, {u"the shop's style sheet, fetched"_qs, false}},
        {u"无线优惠券链接"_qs, {u"the snippet is the typed link rewritten"_qs, false}},
        {u"消除热点边框"_qs, {u"pasted code rewritten"_qs, false}},
        {u"修复图片地址"_qs, {u"pasted code rewritten"_qs, false}},
        {u"切片批量加链接"_qs, {u"pasted code rewritten"_qs, false}},
        {u"切片一键换图"_qs, {u"pasted code rewritten"_qs, false}},
        {u"消除切片空隙"_qs, {u"pasted code rewritten"_qs, false}},
        {u"一键上传详情切片"_qs, {u"pasted code rewritten"_qs, false}},
        {u"返回顶部代码"_qs, {u"nothing typed: a fixed snippet"_qs, true}},
        {u"长图切片"_qs, {u"pictures chosen as files; the code holds their slices, not the files"_qs, false}},
        {u"代码预览器"_qs, {u"writes a page, copies nothing"_qs, false}},
        {u"一键下载主图"_qs, {u"writes pictures, copies nothing"_qs, false}},
    };
    return tools;
}

// Typed values the tool puts in rewritten, so that the snippet gives back what went in: numbers as plain
// numbers, an emptied distance as the 100 the window fills in. By control and typed value.
const QHash<std::pair<QString, QString>, QString>& rewrittenOnTheWayIn() {
    static const QHash<std::pair<QString, QString>, QString> values = {
        {{u"轮播时间编辑框"_qs, u" +8"_qs}, u"8"_qs},
        {{u"浮动切换时间编辑框"_qs, u" +2"_qs}, u"2"_qs},
        {{u"视频距离海报左边编辑框"_qs, QString()}, u"100"_qs},
        // A Tmall shop is searched at its root: the address comes back with its "/".
        {{u"搜索店铺地址编辑框"_qs, u"https://abc."_qs + QString::fromUtf8(vorlik::config::kTmallDomain)},
         u"https://abc."_qs + QString::fromUtf8(vorlik::config::kTmallDomain) + u'/'},
    };
    return values;
}

// One set of services for every tool: the patterns hold the templates as this server hands them out.
vorlik::testing::LoopbackTemplates& restoreServices() {
    static vorlik::testing::LoopbackTemplates* services = [] {
        auto* s = new vorlik::testing::LoopbackTemplates;
        for (const ToolRow& row : rows())
            for (const auto& [address, page] : row.pages)
                s->pages.insert(address, page);
        return s;
    }();
    return *services;
}

const history::Restorer& restorer() {
    static const history::Restorer r = history::restorerForTools(restoreServices());
    return r;
}

class Restore : public ::testing::TestWithParam<const tools::ToolEntry*> {};

// Generated with the both-paths values, read back, generated again from what was read: the same bytes.
TEST_P(Restore, ASnippetGivesItsValuesBackAndGeneratesTheSameBytes) {
    const tools::ToolEntry& tool = *GetParam();
    const QString caption = tool.caption.toString();
    bool known = false;
    for (const history::Pattern& p : restorer().patterns())
        known = known || p.tool == caption;
    for (const auto& [name, why] : restorer().notRestorable)
        EXPECT_TRUE(name != caption || notRestorable().contains(caption)) << "cannot be restored: " << why.toStdString();
    const bool restorable = !notRestorable().contains(caption);
    // No pattern for a tool that cannot be restored: its snippet is refused rather than read back wrong.
    EXPECT_TRUE(restorable || !known) << "a pattern for a tool listed as not restorable";
    EXPECT_TRUE(!restorable || known || tool.facts.restores == tools::Restores::OwnImport) << "no pattern";
    const ToolRow* row = rowFor(tool.caption);
    ASSERT_NE(row, nullptr);
    // The pages this tool reads, as its row gives them (another row may give another page the same address).
    restoreServices().pages.clear();
    for (const auto& [address, page] : row->pages)
        restoreServices().pages.insert(address, page);
    const vorlik::testing::TestFolders folders;
    auto generate = [&](const QStringList& values, QByteArray* out) {
        QByteArray err;
        const int status = cli::run(QStringList{u"generate"_qs, caption} + values, restoreServices(),
                                    {[out](const QByteArray& b) { *out += b; }, [&](const QByteArray& b) { err += b; }});
        EXPECT_EQ(status, cli::kOk) << err.toStdString();
    };
    const QString mainButton = restorer().patterns().isEmpty() ? QString() : [&] {
        for (const history::Pattern& p : restorer().patterns())
            if (p.tool == caption)
                return p.button;
        return QString();
    }();
    for (const Case& c : row->cases) {
        if ((!c.button.isEmpty() && c.button != mainButton) || c.result != Result::Copied)
            continue; // only the main action's snippets are read back
        SCOPED_TRACE(c.entries.isEmpty() ? std::string() : c.entries.first().value.toStdString());
        QStringList values;
        for (const Entry& e : c.entries)
            values << e.control + u'=' + e.value;
        QByteArray first;
        generate(values, &first);
        QString error;
        const std::optional<history::Restored> restored = restorer().restore(QString::fromUtf8(first), &error);
        if (!restorable) {
            EXPECT_FALSE(restored && restored->tool == caption);
            if (notRestorable().value(caption).recognised) {
                EXPECT_TRUE(error.startsWith(u"这段代码是“"_qs + caption + u"”生成的，但"_qs)) << error.toStdString();
            }
            continue;
        }
        ASSERT_TRUE(restored) << error.toStdString() << "\n" << first.toStdString();
        EXPECT_EQ(restored->tool, caption);
        // Boxes the snippet does not give back are named, and typed again.
        QStringList again;
        for (const QString& box : restored->retype)
            for (const Entry& e : c.entries)
                if (e.control == box)
                    again << e.control + u'=' + e.value;
        for (const history::Value& v : restored->values) {
            again << v.name + u'=' + v.value;
            for (const Entry& e : c.entries)
                // A tool read by its own import gets the snippet in its import box, not the values typed.
                if (e.control == v.name && v.kind == u"text" && tool.facts.restores != tools::Restores::OwnImport) {
                    QString typed = e.value;
                    typed = rewrittenOnTheWayIn().value({e.control, e.value}, typed.replace(u"\r\n"_qs, u"\n"_qs));
                    EXPECT_EQ(v.value, typed) << v.name.toStdString();
                }
        }
        QByteArray second;
        generate(again, &second);
        EXPECT_EQ(QString::fromUtf8(second), QString::fromUtf8(first)) << again.join(u" "_qs).toStdString();
        // The check that restoring makes before it enters anything lets every box of such a snippet through;
        // it cannot tell for a tool that reads shop pages or its own import, or with boxes to type again.
        history::Restored checked = *restored;
        const bool checkable = tool.facts.restores == tools::Restores::Learnt &&
                               tool.facts.fetches != tools::Fetches::ShopPages && restored->retype.isEmpty();
        EXPECT_EQ(history::checkRestored(restoreServices(), checked, QString::fromUtf8(first)), checkable);
        EXPECT_EQ(checked.unreproduced, QStringList());

        // A value that shows in several places, edited by hand in any one of them: the edit comes back. The
        // snippet is in the history, as every copy a window makes is.
        const QString snippet = QString::fromUtf8(first).replace(u"\r\n"_qs, u"\n"_qs);
        const history::Pattern* pattern = nullptr;
        for (const history::Pattern& p : restorer().patterns())
            if (p.tool == caption && p.button == restored->button &&
                std::all_of(p.choices.begin(), p.choices.end(), [&](const auto& c) { return restored->values.contains(c); }) &&
                !p.captures(snippet).isEmpty())
                pattern = &p;
        if (!pattern)
            continue;
        history::Store kept(folders.filePath(u"history.sqlite"_qs));
        ASSERT_GT(kept.add({0, caption, restored->button, {}, restored->values, snippet}), 0) << kept.problem().toStdString();
        const QList<history::Pattern::Capture> places = pattern->captures(snippet);
        for (const history::Pattern::Capture& place : places) {
            const QString original = snippet.mid(place.at, place.length);
            const qsizetype times = std::count_if(places.begin(), places.end(), [&](const auto& p) {
                return p.control == place.control && !p.derived;
            });
            if (times < 2 || original.isEmpty() || place.derived)
                continue;
            // A number stays a number (a place that takes only numbers).
            static const QRegularExpression number(u"\\A-?[0-9]+(\\.[0-9]+)?\\z"_qs);
            const QString edit = original + (number.match(original).hasMatch() ? u"7"_qs : u"改"_qs);
            const QString edited = snippet.left(place.at) + edit + snippet.mid(place.at + place.length);
            SCOPED_TRACE(place.control.toStdString() + " at " + std::to_string(place.at));
            std::optional<history::Restored> back = restorer().restore(edited, &error);
            ASSERT_TRUE(back) << error.toStdString();
            history::resolveTies(*back, kept);
            for (const history::Value& v : back->values) {
                if (v.name == place.control) {
                    EXPECT_EQ(v.value, history::undo(place.how, edit));
                }
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(EveryTool, Restore, ::testing::ValuesIn(builtTools()),
                         [](const ::testing::TestParamInfo<const tools::ToolEntry*>& info) {
                             return "tool" + std::to_string(info.index);
                         });

} // namespace
