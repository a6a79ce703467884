// The command line listens to the windows it makes: what they would show in a message box or open in the
// browser goes to standard error, and the desktop seams are left as they were (here, a test's recorders).
#include "cli/Cli.h"
#include "common/FakeServices.h"
#include "common/TestDoubles.h"
#include "generators/video/PosterVideoPositioner.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

namespace vorlik {
namespace {

struct CliRun {
    int status;
    QString err;
};

CliRun cliRun(const QStringList& args, Services& services) {
    QByteArray out, err;
    const int status =
        cli::run(args, services, {[&](const QByteArray& b) { out += b; }, [&](const QByteArray& b) { err += b; }});
    return {status, QString::fromUtf8(err)};
}

TEST(CliDesktop, MessagesAndLinksGoToStandardErrorNeverToTheDesktop) {
    fakes::FakeServices services;
    const QString item = u"https://item.taobao.com/item.htm?id=12345"_qs;
    services.pages.insert(item, "<script>var g={itemId:\"12345\"};</script>");
    platform::MessageRecorder messages;
    platform::BrowserRecorder browser;

    // A control's own reaction (a distance that sorts before "0"), then the refusal of the generation.
    const CliRun reaction = cliRun({u"generate"_qs, u"海报视频定位"_qs, u"视频距离海报左边编辑框="_qs}, services);
    EXPECT_TRUE(reaction.err.startsWith(u"vorlik-cli: "_qs + video::PosterVideoPositioner::kOutOfPoster + u'\n'))
        << reaction.err.toStdString();
    // A delivery that opens the item's QR picture once its message has been read.
    const CliRun qr = cliRun({u"generate"_qs, u"二维码/收藏"_qs, u"--button"_qs, u"复制宝贝二维码按钮2"_qs,
                              u"二维码大小编辑框1=120"_qs, u"收藏二维码宝贝编辑框3="_qs + item},
                             services);
    EXPECT_EQ(qr.status, cli::kOk) << qr.err.toStdString();
    EXPECT_TRUE(qr.err.startsWith(u"vorlik-cli: link: "_qs) && qr.err.section(u'\n', 0, 0).contains(u"12345"_qs))
        << qr.err.toStdString();

    EXPECT_TRUE(messages.messages.isEmpty()) << messages.texts().join(u" / "_qs).toStdString();
    EXPECT_TRUE(browser.opened.isEmpty()) << browser.opened.join(u" / "_qs).toStdString();
    // The recorder still stands in for the desktop afterwards. Were it gone, a real box would show: closed
    // from inside its own event loop, it records nothing.
    QTimer::singleShot(0, qApp, [] {
        if (QWidget* box = QApplication::activeModalWidget())
            box->close();
    });
    platform::showMessage(nullptr, Message{u"afterwards"_qs});
    EXPECT_EQ(messages.last(), u"afterwards"_qs);
}

} // namespace
} // namespace vorlik
