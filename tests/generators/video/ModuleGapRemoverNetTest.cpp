/*
 * Tests the module gap window together with real network services, over HTTP on the local machine.
 * One test serves the wrapper template from the project's server content and checks the filled
 * code; the other takes the server or the template away and expects a message with nothing copied.
 * The order is server first, then the window opened on its address, then a press and a wait for
 * the background work.
 */
#include "common/LoopbackServer.h"
#include "common/WindowFixture.h"
#include "generators/video/ModuleGapRemoverWindow.h"
#include "net/NetServices.h"

#include <QFile>

#include <memory>

using namespace vorlik;

namespace {

// The window against a real template server on loopback, serving the wrapper that ships in server/.
class ModuleGapRemoverNetTest : public vorlik::testing::WindowFixture<video::ModuleGapRemoverWindow> {
protected:
    // Builds the services for one server address, opens the window on them and fills every box
    // these tests use. The services are replaced on each call, so an earlier window has to be gone
    // by then.
    void openOn(const QString& base) {
        services = std::make_unique<net::NetServices>(base);
        open(*services);
        setText(u"宽度编辑框1", u"950"_qs);
        setText(u"高度编辑框2", u"500"_qs);
        setText(u"消除上间距", u"12"_qs);
        setText(u"消除下间距", u"10"_qs);
        setText(u"内容编辑框1", u"<p>模块</p>"_qs);
    }
    void generateAndWait() {
        // The spy must exist before the click, or a signal sent early would be missed. The wait
        // ends at the signal or fails after 15 seconds.
        QSignalSpy done(window, &ToolWindow::backgroundWorkDone);
        click(u"点击生成按钮1");
        ASSERT_TRUE(done.wait(15000));
    }
    static QByteArray shippedTemplate() {
        QFile file(QStringLiteral(VORLIK_SERVER_CONTENT "/ruanjian/1.9/xiaochu_jianxi.txt"));
        // EXPECT and not ASSERT, because ASSERT returns without a value and cannot be used in a
        // function that returns one.
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll();
    }

    // Hides the fixture's own services within this class; being a pointer, it can be exchanged for
    // another address between passes.
    std::unique_ptr<net::NetServices> services;
};

TEST_F(ModuleGapRemoverNetTest, FillsTheShippedWrapper) {
    vorlik::testing::LoopbackServer server;
    server.route("/ruanjian/1.9/xiaochu_jianxi.txt", vorlik::testing::LoopbackServer::response(200, shippedTemplate()));
    openOn(server.base());
    generateAndWait();

    ASSERT_EQ(messages.texts(), QStringList{u"生成代码并复制成功！快CTRL+V粘贴到店铺吧！"_qs});
    // The request must ask for exactly the path under which the template is kept.
    EXPECT_EQ(vorlik::testing::LoopbackServer::targetOf(server.lastRequest()), "/ruanjian/1.9/xiaochu_jianxi.txt");
    // The box keeps the inner height (500 - 10) and is pulled up by the top gap; the module keeps its full height.
    EXPECT_EQ(clipboard(),
              u"<div data-title=\"Vorlik装修助手 消除模块间隙\" style=\"width:950px;height:490px;margin:-12px auto 0;"
              "padding:0;border:0;overflow:visible;position:relative;\">\r\n"
              "   <div style=\"width:950px;height:500px;margin:0;padding:0;border:0;overflow:hidden;position:relative;"
              "z-index:2;\">\r\n"
              "<p>模块</p>\r\n"
              "   </div>\r\n"
              "</div>\r\n"_qs);
}

TEST_F(ModuleGapRemoverNetTest, UnreachableOrMissingTemplateIsReported) {
    QString downBase;
    {
        vorlik::testing::LoopbackServer gone; // its port is free again once it is gone
        // The address is kept as text beyond the block, so the later request goes to a port where
        // this server no longer listens.
        downBase = gone.base();
    }
    vorlik::testing::LoopbackServer missing; // answers every path with 404
    for (const QString& base : {downBase, missing.base()}) {
        openOn(base);
        // The end of the work is signalled after a failed fetch too, so the same wait serves both
        // cases.
        generateAndWait();
        EXPECT_EQ(messages.texts(), QStringList{Outcome::kTemplateUnavailable}) << base.toStdString();
        EXPECT_EQ(clipboard(), kBefore) << base.toStdString();
        // What the user entered survives the failure and can be used for another try.
        EXPECT_EQ(control<QPlainTextEdit>(u"内容编辑框1")->toPlainText(), u"<p>模块</p>"_qs);
        // The next pass replaces the services this window was opened on, so the window goes first.
        // The pointer is reset so that nothing uses or deletes it again.
        delete window;
        window = nullptr;
        messages.messages.clear();
    }
}

} // namespace
