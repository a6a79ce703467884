// A single snippet is written byte for byte, except that a terminal gets a final line break so that the
// prompt starts on a line of its own; --gbk output stays exact even there.
#include "cli/Cli.h"
#include "common/FakeServices.h"
#include "framework/Gbk.h"

#include <gtest/gtest.h>

namespace {

TEST(CliTerminal, FinalLineBreakOnlyOnATerminalAndNotInGbk) {
    vorlik::fakes::FakeServices services;
    const QStringList args = {u"generate"_qs, u"修复图片地址"_qs, u"修复图片地址源代码编辑框=<img src=\"//i/a.jpg\">"_qs};
    struct Case {
        bool terminal;
        bool gbk;
        QByteArray out;
    };
    const Case cases[] = {
        {false, false, "<img src=\"http://i/a.jpg\">"},
        {true, false, "<img src=\"http://i/a.jpg\">\n"},
        {true, true, "<img src=\"http://i/a.jpg\">"},
    };
    for (const Case& c : cases) {
        QByteArray out, err;
        const vorlik::cli::Streams streams{[&](const QByteArray& b) { out += b; }, [&](const QByteArray& b) { err += b; },
                                           c.terminal};
        EXPECT_EQ(vorlik::cli::run(c.gbk ? args + QStringList{u"--gbk"_qs} : args, services, streams), vorlik::cli::kOk)
            << err.toStdString();
        EXPECT_EQ(out, c.out) << c.terminal << c.gbk;
    }
}

} // namespace
