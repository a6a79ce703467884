// The history as the seller meets it: every copy of a tool window kept, the window 代码历史, the
// command line, and reading a pasted snippet back into its tool.
#include "history/HistoryWindow.h"
#include "app/MainWindow.h"
#include "app/PictureButton.h"
#include "app/ToolLauncher.h"
#include "cli/Cli.h"
#include "common/LoopbackTemplates.h"
#include "common/TestDoubles.h"
#include "ui/ToolWindow.h"
#include "ui/WebEngine.h"
#include "history/HistoryStore.h"
#include "history/ToolPatterns.h"
#include "ui_HistoryWindow.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUrl>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <QTest>

using namespace vorlik;

namespace {

const QString kTool = u"通用全屏代码"_qs;
const QList<std::pair<QString, QString>> kValues = {
    {u"宽度编辑框1"_qs, u"1920"_qs}, {u"高度编辑框2"_qs, u"600"_qs}, {u"全屏代码内容编辑框"_qs, u"<p>春季上新</p>"_qs}};

class HistoryTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { web::setEngineEnabled(false); }
    void SetUp() override { history::Store::setDefaultPath(dir.filePath(u"history.sqlite"_qs)); }
    void TearDown() override { history::Store::setDefaultPath({}); }

    int cli(const QStringList& args, QByteArray* out, QByteArray* err = nullptr) {
        QByteArray ignored;
        return cli::run(args, services,
                        {[out](const QByteArray& b) { *out += b; }, [&](const QByteArray& b) { (err ? *err : ignored) += b; }});
    }

    // Built once: it runs every tool's main action a few times.
    static const history::Restorer& restorer(Services& services) {
        static const history::Restorer r = history::restorerForTools(services);
        return r;
    }

    QTemporaryDir dir;
    vorlik::testing::LoopbackTemplates services;
    platform::MessageRecorder messages;
};

TEST_F(HistoryTest, EveryCopyIsKeptAndComesBackWithCopyAndReEdit) {
    app::MainWindow main(services);
    ToolWindow* tool = main.launcher().open(*tools::findTool(kTool));
    ASSERT_NE(tool, nullptr);
    QSignalSpy recorded(&main.historyRecorder(), &history::Recorder::recorded);
    // A refusal copies nothing and is not kept.
    tool->actionButtons().first()->click();
    QString error;
    for (const auto& [name, value] : kValues)
        ASSERT_TRUE(tool->enter(name, value, &error)) << error.toStdString();
    tool->actionButtons().first()->click();
    ASSERT_TRUE(recorded.wait(20000));
    const QString copied = QGuiApplication::clipboard()->text();

    history::Store store(history::Store::defaultPath());
    ASSERT_EQ(store.count(), 1);
    const std::optional<history::Entry> kept = store.get(recorded.first().first().toLongLong());
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->tool, kTool);
    EXPECT_EQ(kept->button, tool->actionButtons().first()->objectName());
    EXPECT_EQ(kept->snippet, copied);
    tool->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // The tile on page 3 opens the window, which lists the entry.
    auto* tile = main.findChild<app::PictureButton*>(u"更多正在开发中按钮1"_qs);
    ASSERT_NE(tile, nullptr);
    EXPECT_EQ(tile->text(), u"代码历史"_qs);
    tile->click();
    history::HistoryWindow* window = main.historyWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle(), u"代码历史"_qs);
    Ui::HistoryWindow& ui = window->form();
    ASSERT_EQ(ui.历史列表框->model()->rowCount(), 1);
    ui.历史列表框->selectRow(0);
    EXPECT_EQ(ui.代码显示框->toPlainText(), QString(copied).replace(u"\r\n"_qs, u"\n"_qs));

    QGuiApplication::clipboard()->setText(u"something else"_qs);
    ui.复制按钮->click();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), copied);

    messages.messages.clear();
    ui.重新编辑按钮->click();
    ToolWindow* reopened = main.launcher().openWindow(tools::findTool(kTool)->tile);
    ASSERT_NE(reopened, nullptr);
    for (const auto& [name, value] : kValues)
        EXPECT_EQ(reopened->formState().text(name), value) << name.toStdString();
    EXPECT_TRUE(messages.messages.isEmpty()) << messages.last().toStdString();
    reopened->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(main.launcher().openWindow(tools::findTool(kTool)->tile), nullptr);

    // A pasted snippet, edited by hand on the shop's page, opens its tool with the edit.
    QString edited = copied;
    edited.replace(u"春季上新"_qs, u"夏季上新"_qs);
    ui.还原代码编辑框->setPlainText(edited);
    ui.还原按钮->click();
    // The tools' patterns are learnt off the UI thread the first time: the window waits, usable.
    EXPECT_FALSE(ui.还原按钮->isEnabled());
    ASSERT_TRUE(QTest::qWaitFor([&] { return ui.还原按钮->isEnabled(); }, 60000));
    reopened = main.launcher().openWindow(tools::findTool(kTool)->tile);
    ASSERT_NE(reopened, nullptr) << messages.last().toStdString();
    EXPECT_EQ(reopened->formState().text(u"全屏代码内容编辑框"_qs), u"<p>夏季上新</p>"_qs);
    EXPECT_EQ(reopened->formState().text(u"宽度编辑框1"_qs), u"1920"_qs);
    main.launcher().closeAll();
}

// The template server's answers wait until the test lets them through.
class HeldTemplates : public vorlik::testing::LoopbackTemplates {
public:
    QString remoteText(const QString& path) override {
        std::unique_lock lock(m_mutex);
        m_asked = true;
        m_released.wait(lock, [this] { return m_open; });
        lock.unlock();
        return LoopbackTemplates::remoteText(path);
    }
    bool asked() {
        const std::lock_guard lock(m_mutex);
        return m_asked;
    }
    void release() {
        const std::lock_guard lock(m_mutex);
        m_open = true;
        m_released.notify_all();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_released;
    bool m_asked = false, m_open = false;
};

// A fetching tool's snippet is kept with the form it was made from, not with what the seller typed on
// while its template was on its way.
TEST_F(HistoryTest, AFetchingToolKeepsTheFormOfTheClickNotWhatWasTypedMeanwhile) {
    HeldTemplates held;
    app::MainWindow main(held);
    ToolWindow* tool = main.launcher().open(*tools::findTool(u"鼠滑切换视图"));
    ASSERT_NE(tool, nullptr);
    QSignalSpy recorded(&main.historyRecorder(), &history::Recorder::recorded);
    QString error;
    ASSERT_TRUE(tool->enter(u"视图宽度组合框"_qs, u"950"_qs, &error)) << error.toStdString();
    ASSERT_TRUE(tool->enter(u"视图高度编辑框"_qs, u"500"_qs, &error)) << error.toStdString();
    tool->actionButtons().first()->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return held.asked(); }, 20000));
    ASSERT_TRUE(tool->enter(u"视图高度编辑框"_qs, u"700"_qs, &error)) << error.toStdString();
    held.release();
    ASSERT_TRUE(recorded.wait(20000));

    const std::optional<history::Entry> kept =
        history::Store(history::Store::defaultPath()).get(recorded.first().first().toLongLong());
    ASSERT_TRUE(kept);
    EXPECT_TRUE(kept->snippet.contains(u"500"_qs));
    QString height;
    for (const history::Value& v : kept->values)
        if (v.name == u"视图高度编辑框")
            height = v.value;
    EXPECT_EQ(height, u"500"_qs);
}

TEST_F(HistoryTest, TheWindowFiltersDeletesAndClearsOnlyWhenConfirmed) {
    const QString path = history::Store::defaultPath();
    {
        history::Store store(path);
        store.add({0, u"添加倒计时"_qs, u"b"_qs, {}, {{u"倒计时结束显示编辑框1"_qs, u"text"_qs, u"活动已结束"_qs}}, u"<div>倒计时</div>"_qs});
        store.add({0, kTool, u"b"_qs, {}, {}, u"<div>全屏一</div>"_qs});
        store.add({0, kTool, u"b"_qs, {}, {}, u"<div>全屏二</div>"_qs});
    }
    history::HistoryWindow window(path, nullptr, nullptr);
    Ui::HistoryWindow& ui = window.form();
    auto rows = [&] { return ui.历史列表框->model()->rowCount(); };
    EXPECT_EQ(rows(), 3);
    EXPECT_EQ(ui.工具筛选组合框->count(), 3); // every tool, and the two
    ui.工具筛选组合框->setCurrentText(kTool);
    EXPECT_EQ(rows(), 2);
    ui.查找编辑框->setText(u"全屏二"_qs);
    EXPECT_EQ(rows(), 1);
    ui.工具筛选组合框->setCurrentIndex(0);
    ui.查找编辑框->setText(u"活动已结束"_qs); // a value, not in the snippet
    EXPECT_EQ(rows(), 1);
    ui.查找编辑框->clear();

    ui.历史列表框->selectRow(0); // newest first
    EXPECT_EQ(ui.代码显示框->toPlainText(), u"<div>全屏二</div>"_qs);
    // Deleting asks first, under a caption that says what it asks.
    messages.answers = {platform::Answer::Cancel};
    ui.删除按钮->click();
    EXPECT_EQ(rows(), 3);
    ASSERT_EQ(messages.buttons.size(), 1);
    EXPECT_EQ(messages.buttons.last(), platform::Buttons::OkCancel);
    EXPECT_EQ(messages.messages.last().caption, u"删除这条代码历史？"_qs);
    ui.删除按钮->click();
    EXPECT_EQ(rows(), 2);
    EXPECT_FALSE(ui.删除按钮->isEnabled()); // nothing selected any more

    messages.answers = {platform::Answer::Cancel};
    messages.messages.clear();
    messages.buttons.clear();
    ui.清空按钮->click();
    ASSERT_EQ(messages.buttons.size(), 1);
    EXPECT_EQ(messages.buttons.last(), platform::Buttons::OkCancel);
    EXPECT_EQ(messages.messages.last().caption, u"清空全部代码历史？"_qs);
    EXPECT_EQ(rows(), 2);
    ui.清空按钮->click();
    EXPECT_EQ(rows(), 0);
    EXPECT_EQ(window.store().count(), 0);
}

TEST_F(HistoryTest, AHistoryThatCannotBeOpenedSaysSoOnceAndCopyingGoesOn) {
    const QString path = dir.filePath(u"a-folder.sqlite"_qs);
    QDir().mkpath(path);
    history::Store::setDefaultPath(path);
    app::MainWindow main(services);
    ToolWindow* tool = main.launcher().open(*tools::findTool(kTool));
    QSignalSpy problems(&main.historyRecorder(), &history::Recorder::problem);
    QString error;
    for (const auto& [name, value] : kValues)
        ASSERT_TRUE(tool->enter(name, value, &error));
    for (int i = 0; i < 2; ++i) {
        QGuiApplication::clipboard()->clear();
        tool->actionButtons().first()->click();
        EXPECT_TRUE(QGuiApplication::clipboard()->text().contains(u"春季上新"_qs));
        ASSERT_TRUE(problems.wait(20000));
    }
    int said = 0;
    for (const QString& text : messages.texts())
        said += text.contains(u"代码历史"_qs);
    EXPECT_EQ(said, 1) << messages.texts().join(u" / "_qs).toStdString();
    main.launcher().closeAll();
}

TEST_F(HistoryTest, CommandLineRemembersListsShowsAndRestores) {
    QByteArray out, err;
    QStringList args = {u"generate"_qs, kTool};
    for (const auto& [name, value] : kValues)
        args << name + u'=' + value;
    ASSERT_EQ(cli(args, &out, &err), cli::kOk) << err.toStdString();
    EXPECT_EQ(history::Store(history::Store::defaultPath()).count(), 0); // off by default
    const QByteArray snippet = out;
    out.clear();
    ASSERT_EQ(cli(args + QStringList{u"--remember"_qs}, &out, &err), cli::kOk) << err.toStdString();
    EXPECT_EQ(out, snippet);

    out.clear();
    ASSERT_EQ(cli({u"history"_qs, u"--json"_qs, u"--tool"_qs, kTool, u"--limit"_qs, u"5"_qs}, &out), cli::kOk);
    const QJsonArray list = QJsonDocument::fromJson(out).array();
    ASSERT_EQ(list.size(), 1);
    EXPECT_EQ(list[0][u"tool"_qs].toString(), kTool);
    const QString id = QString::number(list[0][u"id"_qs].toInteger());
    out.clear();
    ASSERT_EQ(cli({u"history"_qs}, &out), cli::kOk);
    EXPECT_TRUE(out.startsWith(QByteArray(id.toUtf8() + '\t')));
    out.clear();
    ASSERT_EQ(cli({u"history"_qs, u"show"_qs, id}, &out), cli::kOk);
    EXPECT_EQ(out, snippet);

    for (const QStringList& wrong : {QStringList{u"history"_qs, u"show"_qs, u"x"_qs}, QStringList{u"history"_qs, u"--limit"_qs},
                                     QStringList{u"history"_qs, u"--frob"_qs}, QStringList{u"restore"_qs, u"a"_qs, u"b"_qs}}) {
        out.clear();
        err.clear();
        EXPECT_EQ(cli(wrong, &out, &err), cli::kUsage) << wrong.join(u' ').toStdString();
        EXPECT_TRUE(err.startsWith("vorlik-cli: ")) << err.toStdString();
    }
    err.clear();
    EXPECT_EQ(cli({u"history"_qs, u"show"_qs, u"999"_qs}, &out, &err), cli::kRefused);
    // A tool name no tool has: said, with the nearest names.
    err.clear();
    EXPECT_EQ(cli({u"history"_qs, u"--tool"_qs, u"通用全屏"_qs}, &out, &err), cli::kUsage);
    EXPECT_TRUE(QString::fromUtf8(err).contains(u"unknown tool: 通用全屏"_qs)) << err.toStdString();
    EXPECT_TRUE(QString::fromUtf8(err).contains(u"是不是：通用全屏代码"_qs)) << err.toStdString();

    // restore prints the tool and NAME=VALUE lines that give the snippet back.
    QFile file(dir.filePath(u"pasted.html"_qs));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(snippet);
    file.close();
    out.clear();
    ASSERT_EQ(cli({u"restore"_qs, file.fileName(), u"--json"_qs}, &out, &err), cli::kOk) << err.toStdString();
    const QJsonObject restored = QJsonDocument::fromJson(out).object();
    EXPECT_EQ(restored[u"tool"_qs].toString(), kTool);
    QStringList again = {u"generate"_qs, kTool};
    for (const QJsonValue& v : restored[u"values"_qs].toArray())
        again << v[u"name"_qs].toString() + u'=' + v[u"value"_qs].toString();
    out.clear();
    ASSERT_EQ(cli(again, &out, &err), cli::kOk) << err.toStdString();
    EXPECT_EQ(out, snippet);
    out.clear();
    ASSERT_EQ(cli({u"restore"_qs, file.fileName()}, &out, &err), cli::kOk);
    EXPECT_TRUE(out.startsWith(QByteArray(kTool.toUtf8() + "\n"))) << out.toStdString();
    EXPECT_TRUE(out.contains("\n宽度编辑框1=1920\n")) << out.toStdString();
}

// Template server texts that can be switched off, as a network that drops.
class DroppingTemplates : public vorlik::testing::LoopbackTemplates {
public:
    QString remoteText(const QString& path) override { return down ? QString() : LoopbackTemplates::remoteText(path); }
    std::atomic<bool> down = false;
};

// The box 从代码还原 in the window: a snippet of a tool whose template comes from the server, a foreign one
// and an empty one; learnt while the server was away, the patterns are learnt again at the next restore.
TEST_F(HistoryTest, TheRestoreBoxRefusesWhatMatchesNothingAndLearnsAgainAfterAFailedFetch) {
    DroppingTemplates net;
    const QString carousel = u"通用轮播代码"_qs;
    QByteArray snippet;
    QStringList args = {u"generate"_qs, carousel, u"轮播宽度编辑框=950"_qs, u"轮播高度编辑框=400"_qs, u"五屏单选框=1"_qs,
                        u"渐变轮播单选框=1"_qs};
    for (int i = 1; i <= 5; ++i)
        args << u"图片地址编辑框%1=https://img.example.com/%1.jpg"_qs.arg(i) << u"海报链接编辑框%1=https://shop.example.com/%1"_qs.arg(i);
    ASSERT_EQ(cli::run(args, net, {[&](const QByteArray& b) { snippet += b; }, [](const QByteArray&) {}}), cli::kOk);

    platform::MessageRecorder messages; // the command line put back the real message boxes when it ended
    app::MainWindow main(net);
    main.openHistory();
    Ui::HistoryWindow& ui = main.historyWindow()->form();
    auto restore = [&](const QString& text) {
        messages.messages.clear();
        ui.还原代码编辑框->setPlainText(text);
        ui.还原按钮->click();
        return QTest::qWaitFor([&] { return ui.还原按钮->isEnabled(); }, 60000);
    };
    auto opened = [&] { return main.launcher().openWindow(tools::findTool(carousel)->tile); };

    net.down = true;
    ASSERT_TRUE(restore(QString::fromUtf8(snippet)));
    EXPECT_EQ(opened(), nullptr);
    EXPECT_TRUE(messages.last().contains(u"模板服务器"_qs)) << messages.last().toStdString();

    net.down = false;
    for (const QString& text : {u"<div class=\"other\">made elsewhere, long enough to look like code</div>"_qs, u"  \n"_qs}) {
        ASSERT_TRUE(restore(text));
        EXPECT_EQ(messages.messages.size(), 1);
        EXPECT_EQ(opened(), nullptr);
    }
    ASSERT_TRUE(restore(QString::fromUtf8(snippet)));
    ToolWindow* window = opened();
    ASSERT_NE(window, nullptr) << messages.last().toStdString();
    const FormState form = window->formState();
    EXPECT_TRUE(form.checked(u"五屏单选框"_qs));
    EXPECT_TRUE(form.checked(u"渐变轮播单选框"_qs));
    EXPECT_EQ(form.text(u"图片地址编辑框5"_qs), u"https://img.example.com/5.jpg"_qs);
    EXPECT_EQ(form.text(u"海报链接编辑框4"_qs), u"https://shop.example.com/4"_qs);
    EXPECT_EQ(form.text(u"轮播宽度编辑框"_qs), u"950"_qs);
    main.launcher().closeAll();
}

// Two snippets pasted together, or a snippet with other text around it: refused, saying where, and no value
// ever holds the rest of the paste (a carousel's address box took the second carousel whole).
TEST_F(HistoryTest, TwoSnippetsOrTextAroundOneAreRefusedSayingWhere) {
    const history::Restorer& r = restorer(services);
    QByteArray carousel, fullscreen, err;
    QStringList args = {u"generate"_qs, u"通用轮播代码"_qs, u"轮播宽度编辑框=950"_qs, u"轮播高度编辑框=400"_qs};
    for (int i = 1; i <= 3; ++i)
        args << u"图片地址编辑框%1=https://img.example.com/%1.jpg"_qs.arg(i) << u"海报链接编辑框%1=https://shop.example.com/%1"_qs.arg(i);
    ASSERT_EQ(cli(args, &carousel, &err), cli::kOk) << err.toStdString();
    QStringList full = {u"generate"_qs, kTool};
    for (const auto& [name, value] : kValues)
        full << name + u'=' + value;
    ASSERT_EQ(cli(full, &fullscreen, &err), cli::kOk) << err.toStdString();
    const QString c = QString::fromUtf8(carousel).replace(u"\r\n"_qs, u"\n"_qs), f = QString::fromUtf8(fullscreen);
    const int carouselLines = int(c.count(u'\n'));
    QString error;
    ASSERT_TRUE(r.restore(c, &error)) << error.toStdString();
    ASSERT_TRUE(r.restore(u"\n  "_qs + f + u"\n\n"_qs, &error)) << error.toStdString() << f.toStdString(); // blank lines around: one snippet

    const QString secondAt = u"第 %1 行第 1 列"_qs.arg(carouselLines + 1);
    const struct {
        QString pasted, said;
    } cases[] = {
        {c + c, u"这里有不止一段代码：第二段（“通用轮播代码”的代码）从"_qs + secondAt},
        {c.repeated(400), u"这里有不止一段代码"_qs},
        {c + f, u"这里有不止一段代码：第二段（“通用全屏代码”的代码）从"_qs + secondAt},
        {f + u"\n"_qs + f, u"这里有不止一段代码"_qs},
        {c + u"<p>mine</p>"_qs, u"代码前后还有别的内容：从"_qs + secondAt + u"起"_qs},
        {u"<p>mine</p>\n"_qs + c, u"代码前后还有别的内容：第 2 行第 1 列之前"_qs},
    };
    for (const auto& [pasted, said] : cases) {
        SCOPED_TRACE(said.toStdString());
        QString why;
        const std::optional<history::Restored> got = r.restore(pasted, &why);
        EXPECT_FALSE(got) << (got ? got->values.last().value.left(200).toStdString() : std::string());
        EXPECT_TRUE(why.startsWith(said)) << why.toStdString();
    }

    // The command line says the same.
    QFile file(dir.filePath(u"two.html"_qs));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write((c + c).toUtf8());
    file.close();
    QByteArray out;
    err.clear();
    EXPECT_EQ(cli({u"restore"_qs, file.fileName()}, &out, &err), cli::kRefused);
    EXPECT_TRUE(out.isEmpty()) << out.left(300).toStdString();
    EXPECT_TRUE(QString::fromUtf8(err).contains(u"这里有不止一段代码"_qs)) << err.toStdString();
}

// Template server texts that a new version of the server changes (all, or those of the paths named), and
// the paths asked for.
class ChangingTemplates : public vorlik::testing::LoopbackTemplates {
public:
    QString remoteText(const QString& path) override {
        {
            const std::lock_guard lock(m_mutex);
            m_asked.append(path);
        }
        const QString text = LoopbackTemplates::remoteText(path);
        return (changed || changedPaths.contains(path)) && !text.isEmpty() ? text + u"<!-- v2 -->"_qs : text;
    }
    QStringList takeAsked() {
        const std::lock_guard lock(m_mutex);
        return std::exchange(m_asked, {});
    }
    std::atomic<bool> changed = false;
    QStringList changedPaths; // set between calls

private:
    std::mutex m_mutex;
    QStringList m_asked;
};

// What was learnt is kept beside the history: read back while nothing it came from changed, learnt again
// when a template did, and a damaged or foreign file is ignored and written anew.
TEST_F(HistoryTest, WhatWasLearntIsKeptAndLearntAgainOnlyWhenATemplateChanged) {
    ChangingTemplates net;
    const QString file = dir.filePath(u"learnt/restore-patterns.bin"_qs);
    QByteArray snippet, err;
    QStringList args = {u"generate"_qs, u"通用轮播代码"_qs, u"轮播宽度编辑框=950"_qs, u"轮播高度编辑框=400"_qs};
    for (int i = 1; i <= 3; ++i)
        args << u"图片地址编辑框%1=https://img.example.com/%1.jpg"_qs.arg(i) << u"海报链接编辑框%1=https://shop.example.com/%1"_qs.arg(i);
    auto generate = [&] {
        snippet.clear();
        EXPECT_EQ(cli::run(args, net, {[&](const QByteArray& b) { snippet += b; }, [&](const QByteArray& b) { err += b; }}), cli::kOk)
            << err.toStdString();
        return QString::fromUtf8(snippet);
    };
    auto restores = [&](const history::Restorer& r, const QString& text) {
        QString error;
        const std::optional<history::Restored> got = r.restore(text, &error);
        EXPECT_TRUE(got) << error.toStdString();
        return got && got->tool == u"通用轮播代码"_qs;
    };
    bool learnt = false;
    QList<std::pair<QString, QString>> first, kept;
    const history::Restorer a = history::restorerForTools(net, &first, file, &learnt);
    EXPECT_TRUE(learnt);
    ASSERT_TRUE(QFile::exists(file));
    const history::Restorer b = history::restorerForTools(net, &kept, file, &learnt);
    EXPECT_FALSE(learnt);
    EXPECT_EQ(b.patterns().size(), a.patterns().size());
    EXPECT_EQ(kept, first); // the tools that cannot be restored, with their reasons, kept too
    const QString before = generate();
    EXPECT_TRUE(restores(b, before));

    net.changed = true; // the server's templates are new: a snippet made now holds the new text
    const QString after = generate();
    const history::Restorer c = history::restorerForTools(net, nullptr, file, &learnt);
    EXPECT_TRUE(learnt);
    EXPECT_TRUE(restores(c, after));
    history::restorerForTools(net, nullptr, file, &learnt);
    EXPECT_FALSE(learnt);

    QFile good(file);
    ASSERT_TRUE(good.open(QIODevice::ReadOnly));
    const QByteArray whole = good.readAll();
    good.close();
    QByteArray otherFormat = whole;
    otherFormat[sizeof "VORLIK RESTORE PATTERNS\n" + 2] = '\x09';
    // What an older version kept, damaged files, one of another format, one kept for another program.
    const QList<QByteArray> junks = {QByteArray("{\"format\": 1, \"patterns\": [{\"tool\": 5"), QByteArray("\x00\xff not json"),
                                     QByteArray("{\"format\":1,\"key\":{\"version\":\"0.0.0\"},\"patterns\":[]}"),
                                     whole.left(whole.size() / 2), whole.left(40), QByteArray(whole + "more"), otherFormat,
                                     history::Restorer().save(QJsonObject{{u"version"_qs, u"0.0.0"_qs}})};
    for (const QByteArray& junk : junks) {
        QFile damaged(file);
        ASSERT_TRUE(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
        damaged.write(junk);
        damaged.close();
        const history::Restorer d = history::restorerForTools(net, nullptr, file, &learnt);
        EXPECT_TRUE(learnt) << junk.toStdString();
        EXPECT_TRUE(restores(d, after));
        history::restorerForTools(net, nullptr, file, &learnt);
        EXPECT_FALSE(learnt) << "written anew after " << junk.toStdString();
    }
}

// A later restore from the command line reads what it needs: the template server is asked only for the
// text the snippet's template came from (none for a tool without any), a change to another template changes
// nothing, one to its own learns again; a snippet that matches nothing asks for every text first.
TEST_F(HistoryTest, ALaterRestoreAsksOnlyForTheTemplateOfItsSnippet) {
    ChangingTemplates net;
    const QString file = dir.filePath(u"restore-patterns.bin"_qs);
    QStringList args = {u"generate"_qs, u"通用轮播代码"_qs, u"轮播宽度编辑框=950"_qs, u"轮播高度编辑框=400"_qs};
    for (int i = 1; i <= 3; ++i)
        args << u"图片地址编辑框%1=https://img.example.com/%1.jpg"_qs.arg(i) << u"海报链接编辑框%1=https://shop.example.com/%1"_qs.arg(i);
    auto generate = [&](const QStringList& words) {
        QByteArray out, err;
        EXPECT_EQ(cli::run(words, net, {[&](const QByteArray& b) { out += b; }, [&](const QByteArray& b) { err += b; }}), cli::kOk)
            << err.toStdString();
        return QString::fromUtf8(out);
    };
    QStringList full = {u"generate"_qs, kTool};
    for (const auto& [name, value] : kValues)
        full << name + u'=' + value;
    const QString carousel = generate(args), fullscreen = generate(full);
    bool learnt = false;
    auto restore = [&](const QString& snippet, QString* error = nullptr) {
        QString ignored;
        net.takeAsked();
        const std::optional<history::Restored> r = history::restoreSnippet(net, snippet, error ? error : &ignored, file, {}, &learnt);
        return r ? r->tool : QString();
    };
    ASSERT_EQ(restore(carousel), u"通用轮播代码"_qs);
    EXPECT_TRUE(learnt);
    ASSERT_EQ(restore(carousel), u"通用轮播代码"_qs);
    EXPECT_FALSE(learnt);
    QStringList asked = net.takeAsked();
    asked.removeDuplicates();
    ASSERT_EQ(asked.size(), 1) << asked.join(u' ').toStdString(); // the template of its choices, fetched once
    const QStringList carouselTexts = asked;
    EXPECT_EQ(restore(fullscreen), kTool);
    EXPECT_FALSE(learnt);
    EXPECT_EQ(net.takeAsked(), QStringList());

    QString error;
    EXPECT_TRUE(restore(u"<div class=\"other\">made elsewhere, long enough to look like code</div>"_qs, &error).isEmpty());
    EXPECT_TRUE(error.contains(u"对不上"_qs)) << error.toStdString();
    EXPECT_FALSE(learnt);
    asked = net.takeAsked();
    asked.removeDuplicates();
    EXPECT_GT(asked.size(), carouselTexts.size()); // every text the patterns came from

    QStringList others = asked;
    for (const QString& path : carouselTexts)
        others.removeAll(path);
    ASSERT_FALSE(others.isEmpty());
    net.changedPaths = others; // the other templates changed
    ASSERT_EQ(restore(carousel), u"通用轮播代码"_qs);
    EXPECT_FALSE(learnt);
    net.changedPaths = carouselTexts; // this one's
    const QString after = generate(args);
    ASSERT_EQ(restore(after), u"通用轮播代码"_qs);
    EXPECT_TRUE(learnt);
    ASSERT_EQ(restore(after), u"通用轮播代码"_qs);
    EXPECT_FALSE(learnt);
}

// The window keeps what it learnt too: a second start of the program reads it back instead of learning.
TEST_F(HistoryTest, TheWindowReadsBackWhatAnEarlierStartLearnt) {
    QByteArray snippet;
    QStringList args = {u"generate"_qs, kTool};
    for (const auto& [name, value] : kValues)
        args << name + u'=' + value;
    ASSERT_EQ(cli(args, &snippet), cli::kOk);
    const QString file = history::learntPatternsFile();
    EXPECT_TRUE(file.startsWith(dir.path()));
    auto restoreInANewStart = [&] {
        platform::MessageRecorder quiet;
        app::MainWindow main(services);
        main.openHistory();
        Ui::HistoryWindow& ui = main.historyWindow()->form();
        ui.还原代码编辑框->setPlainText(QString::fromUtf8(snippet));
        ui.还原按钮->click();
        EXPECT_TRUE(QTest::qWaitFor([&] { return ui.还原按钮->isEnabled(); }, 60000));
        ToolWindow* window = main.launcher().openWindow(tools::findTool(kTool)->tile);
        EXPECT_NE(window, nullptr) << quiet.last().toStdString();
        if (window) {
            EXPECT_EQ(window->formState().text(u"宽度编辑框1"_qs), u"1920"_qs);
        }
        main.launcher().closeAll();
    };
    restoreInANewStart();
    // A learning would write the file anew.
    const QDateTime past(QDate(2001, 2, 3), QTime(4, 5, 6), Qt::UTC);
    QFile kept(file);
    ASSERT_TRUE(kept.open(QIODevice::ReadWrite));
    ASSERT_TRUE(kept.setFileTime(past, QFileDevice::FileModificationTime));
    kept.close();
    restoreInANewStart();
    EXPECT_EQ(QFileInfo(file).lastModified().toUTC(), past);
}

// A snippet that a pattern reads but that its reading does not make again (a chat link's account written out
// by hand where the tool percent-encodes it): the box is left empty and named, in the window and on the
// command line. The snippet as the tool made it comes back whole.
TEST_F(HistoryTest, AReadingThatDoesNotMakeTheSnippetAgainIsLeftEmptyAndNamed) {
    const QString tool = u"旺旺代码生成"_qs, box = u"阿里旺旺账号编辑框1"_qs, account = u"青禾:美工"_qs;
    QByteArray made;
    ASSERT_EQ(cli({u"generate"_qs, tool, box + u'=' + account}, &made), cli::kOk);
    const QString encoded = QString::fromLatin1(QUrl::toPercentEncoding(account));
    QString edited = QString::fromUtf8(made);
    ASSERT_EQ(edited.count(encoded), 2) << edited.toStdString();
    edited.replace(encoded, account);

    const QString note = history::unreproducedNote({box});
    auto restoreFile = [&](const QString& snippet, QByteArray* err) {
        QFile file(dir.filePath(u"pasted.html"_qs));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(snippet.toUtf8());
        file.close();
        QByteArray out;
        EXPECT_EQ(cli({u"restore"_qs, file.fileName()}, &out, err), cli::kOk) << err->toStdString();
        return QString::fromUtf8(out);
    };
    QByteArray err;
    QString out = restoreFile(edited, &err);
    EXPECT_TRUE(out.contains(u"\n在线旺旺风格单选框1=1\n"_qs)) << out.toStdString();
    EXPECT_TRUE(out.contains(u'\n' + box + u"=$''\n"_qs)) << out.toStdString();
    EXPECT_TRUE(QString::fromUtf8(err).contains(note)) << err.toStdString();
    // A value the tool refuses (the content taken out of a full-screen snippet): named too, the others checked.
    QByteArray full;
    QStringList args = {u"generate"_qs, kTool};
    for (const auto& [name, value] : kValues)
        args << name + u'=' + value;
    ASSERT_EQ(cli(args, &full), cli::kOk);
    err.clear();
    out = restoreFile(QString::fromUtf8(full).replace(u"<p>春季上新</p>"_qs, QString()), &err);
    EXPECT_TRUE(out.contains(u"\n宽度编辑框1=1920\n"_qs)) << out.toStdString();
    EXPECT_TRUE(QString::fromUtf8(err).contains(history::unreproducedNote({u"全屏代码内容编辑框"_qs}))) << err.toStdString();
    err.clear();
    out = restoreFile(QString::fromUtf8(made), &err);
    EXPECT_TRUE(out.contains(u'\n' + box + u'=' + account + u'\n')) << out.toStdString();
    EXPECT_TRUE(err.isEmpty()) << err.toStdString();

    platform::MessageRecorder said; // the command line put back the real message boxes when it ended
    app::MainWindow main(services);
    main.openHistory();
    Ui::HistoryWindow& ui = main.historyWindow()->form();
    auto restoreInWindow = [&](const QString& snippet) -> ToolWindow* {
        said.messages.clear();
        ui.还原代码编辑框->setPlainText(snippet);
        ui.还原按钮->click();
        EXPECT_TRUE(QTest::qWaitFor([&] { return ui.还原按钮->isEnabled(); }, 60000));
        return main.launcher().openWindow(tools::findTool(tool)->tile);
    };
    ToolWindow* window = restoreInWindow(edited);
    ASSERT_NE(window, nullptr) << said.last().toStdString();
    EXPECT_EQ(window->formState().text(box), QString());
    EXPECT_TRUE(said.last().contains(note)) << said.last().toStdString();
    window = restoreInWindow(QString::fromUtf8(made));
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->formState().text(box), account);
    EXPECT_TRUE(said.messages.isEmpty()) << said.last().toStdString();
    main.launcher().closeAll();
}

TEST_F(HistoryTest, ForeignAndEmptySnippetsAreRefusedWithAMessage) {
    const history::Restorer& r = restorer(services);
    for (const QString& snippet : {u"<div class=\"other\">made elsewhere</div>"_qs, u"   \n"_qs, QString()}) {
        QString error;
        EXPECT_FALSE(r.restore(snippet, &error)) << snippet.toStdString();
        EXPECT_FALSE(error.isEmpty());
    }
}

} // namespace
