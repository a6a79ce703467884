// vorlik-cli runs its windows on the minimal platform, which has no fonts (cli/main.cpp); the other tests
// run offscreen. What the command line prints must not depend on that: every case of the both-paths
// test goes through it here and again in a child of this test on the minimal platform, and the two give
// the same bytes on both streams and the same exit status.
#include "cli/Cli.h"
#include "common/LoopbackTemplates.h"
#include "common/ParityRows.h"
#include "platform/Paths.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace vorlik {
namespace {

using testing::rows;

// One line per case: the tool, the button, and what the command line said, escaped onto that line.
QByteArray everyCase() {
    QByteArray said;
    for (const testing::ToolRow& row : rows()) {
        testing::LoopbackTemplates services;
        QTemporaryDir folders; // tools that write files write them here
        platform::overrideDesktopDir(folders.filePath(u"desktop"_qs));
        platform::overrideProgramDir(folders.path());
        const auto restore = qScopeGuard([] {
            platform::overrideDesktopDir({});
            platform::overrideProgramDir({});
        });
        for (const auto& [address, page] : row.pages)
            services.pages.insert(address, page);
        for (const testing::Case& c : row.cases) {
            QStringList args = {u"generate"_qs, row.tool};
            if (!c.button.isEmpty())
                args << u"--button"_qs << c.button;
            for (const testing::Entry& e : c.entries)
                args << e.control + u'=' + e.value;
            QByteArray out, err;
            const int status = cli::run(
                args, services, {[&](const QByteArray& b) { out += b; }, [&](const QByteArray& b) { err += b; }});
            // The folder a file-writing tool names differs from run to run.
            out.replace(folders.path().toUtf8(), "FOLDER");
            err.replace(folders.path().toUtf8(), "FOLDER");
            said += row.tool.toUtf8() + ' ' + c.button.toUtf8() + ' ' + QByteArray::number(status) + ' ' +
                    out.toPercentEncoding() + ' ' + err.toPercentEncoding() + '\n';
        }
    }
    return said;
}

// The child's part: writes every case to the file the parent names.
TEST(CliPlatform, DISABLED_WriteEveryCase) {
    QFile file(qEnvironmentVariable("VORLIK_CASES_FILE"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(everyCase());
}

TEST(CliPlatform, TheMinimalPlatformPrintsWhatOffscreenPrints) {
    ASSERT_EQ(qEnvironmentVariable("QT_QPA_PLATFORM"), u"offscreen"_qs);
    const QList<QByteArray> here = everyCase().split('\n');

    QTemporaryDir dir;
    const QString casesFile = dir.filePath(u"cases"_qs);
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"QT_QPA_PLATFORM"_qs, u"minimal"_qs);
    env.insert(u"VORLIK_CASES_FILE"_qs, casesFile);
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {u"--gtest_filter=CliPlatform.DISABLED_WriteEveryCase"_qs, u"--gtest_also_run_disabled_tests"_qs});
    ASSERT_TRUE(child.waitForFinished(240000));
    ASSERT_EQ(child.exitCode(), 0) << child.readAll().toStdString();
    QFile file(casesFile);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> there = file.readAll().split('\n');

    ASSERT_EQ(here.size(), there.size());
    for (qsizetype i = 0; i < here.size(); ++i)
        EXPECT_EQ(QByteArray::fromPercentEncoding(here[i]).toStdString(),
                  QByteArray::fromPercentEncoding(there[i]).toStdString());
}

} // namespace
} // namespace vorlik
