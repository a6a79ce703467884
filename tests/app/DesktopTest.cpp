// What may be opened on the desktop: web addresses, and local files only where the program wrote them.
#include "platform/Desktop.h"
#include "common/TestDoubles.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

namespace platform = vorlik::platform;

TEST(OpenUrl, OpensWebAddressesOnly) {
    QTemporaryDir dir;
    const QString localFile = dir.filePath(QStringLiteral("run-me.sh"));
    QFile file(localFile);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("#!/bin/sh\n");
    file.close();

    const std::pair<QString, bool> cases[] = {
        {QStringLiteral("https://cloud.video.taobao.com/play/u/1/p/2.swf"), true},
        {QStringLiteral("HTTP://www.example.com/"), true},
        {QStringLiteral(" http://www.example.com/a b "), true},
        {localFile, false}, // an existing file typed into an address box
        {QStringLiteral("file://") + localFile, false},
        {QStringLiteral("/etc/passwd"), false},
        {QStringLiteral("C:\\Windows\\notepad.exe"), false},
        {QStringLiteral("javascript:alert(1)"), false},
        {QStringLiteral("www.example.com/no-scheme"), false},
        {QStringLiteral("http://"), false},
        {QString(), false},
    };
    platform::BrowserRecorder browser;
    for (const auto& [address, opens] : cases) {
        SCOPED_TRACE(address.toStdString());
        browser.opened.clear();
        EXPECT_EQ(platform::openUrl(address), opens);
        EXPECT_EQ(browser.opened.size(), opens ? 1 : 0);
    }
}

TEST(OpenUrl, OwnFilesAndVerifiedProgramsHaveTheirOwnDoors) {
    QTemporaryDir dir;
    const QString page = dir.filePath(QStringLiteral("预览.html"));
    platform::BrowserRecorder browser;
    EXPECT_FALSE(platform::openOwnFile(page)); // not written (yet)
    QFile file(page);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    EXPECT_TRUE(platform::openOwnFile(page));
    EXPECT_FALSE(platform::openOwnFile(dir.path())); // a folder is no page

    // The verified update is made executable before it is started.
    const QString program = dir.filePath(QStringLiteral("new-version"));
    EXPECT_FALSE(platform::startVerifiedProgram(program));
    QFile update(program);
    ASSERT_TRUE(update.open(QIODevice::WriteOnly));
    update.close();
    ASSERT_TRUE(update.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    EXPECT_TRUE(platform::startVerifiedProgram(program));
    EXPECT_TRUE(QFile(program).permissions() & QFileDevice::ExeOwner);
    EXPECT_EQ(browser.opened, (QStringList{page, program}));
}
