#include "platform/IniFile.h"
#include "framework/Gbk.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

namespace ini = vorlik::platform::ini;
using vorlik::gbk::encode;

namespace {

class IniFile : public ::testing::Test {
protected:
    QString path() const { return dir.filePath(QStringLiteral("配置.ini")); }
    void put(const QByteArray& bytes) const {
        QFile f(path());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QByteArray bytes() const {
        QFile f(path());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QString read(const QString& section, const QString& key) const { return ini::read(path(), section, key); }

    QTemporaryDir dir;
    const QString section = QStringLiteral("软件配置");
    const QString key = QStringLiteral("不再显示广告");
};

// As the Windows profile routines leave a file after other programs and people have edited it.
const QByteArray kWindowsFile = encode(u"; 由Vorlik写入\r\n"
                                       u"[全屏轮播]\r\n"
                                       u"宽度=1920\r\n"
                                       u"\r\n"
                                       u"[软件配置]\r\n"
                                       u"  不再显示广告 = 3.7 \r\n"
                                       u"主题=\"蓝色\"\r\n"
                                       u"\r\n"
                                       u"[其他]\r\n"
                                       u"不再显示广告=9.9");

} // namespace

TEST_F(IniFile, MissingFileSectionOrKeyReadsEmpty) {
    EXPECT_EQ(read(section, key), QString());
    put(kWindowsFile);
    EXPECT_EQ(read(QStringLiteral("没有"), key), QString());
    EXPECT_EQ(read(section, QStringLiteral("没有")), QString());
}

TEST_F(IniFile, ReadsWhatTheWindowsRoutinesWrite) {
    put(kWindowsFile);
    EXPECT_EQ(read(section, key), QStringLiteral("3.7"));
    EXPECT_EQ(read(section, QStringLiteral("主题")), QStringLiteral("蓝色"));
    EXPECT_EQ(read(QStringLiteral("其他"), key), QStringLiteral("9.9")); // last line without line end
    EXPECT_EQ(read(QStringLiteral("全屏轮播"), QStringLiteral("宽度")), QStringLiteral("1920"));
    put("[Settings]\nWidth=5\n"); // names without letter case, LF line ends
    EXPECT_EQ(read(QStringLiteral("SETTINGS"), QStringLiteral("width")), QStringLiteral("5"));
}

TEST_F(IniFile, WriteCreatesTheFileAsWindowsWouldRead) {
    ASSERT_TRUE(ini::write(path(), section, key, QStringLiteral("3.7")));
    EXPECT_EQ(bytes(), encode(u"[软件配置]\r\n不再显示广告=3.7\r\n"));
    EXPECT_EQ(read(section, key), QStringLiteral("3.7"));
}

TEST_F(IniFile, WriteChangesOnlyItsOwnLine) {
    put(kWindowsFile);
    ASSERT_TRUE(ini::write(path(), section, key, QStringLiteral("12.25")));
    QByteArray expected = kWindowsFile;
    expected.replace(encode(u"  不再显示广告 = 3.7 \r\n"), encode(u"不再显示广告=12.25\r\n"));
    EXPECT_EQ(bytes(), expected);
    EXPECT_EQ(read(QStringLiteral("其他"), key), QStringLiteral("9.9"));
}

TEST_F(IniFile, NewKeyJoinsItsSectionAndNewSectionGoesLast) {
    put(kWindowsFile);
    ASSERT_TRUE(ini::write(path(), section, QStringLiteral("皮肤"), QStringLiteral("默认")));
    ASSERT_TRUE(ini::write(path(), QStringLiteral("新节"), QStringLiteral("键"), QStringLiteral("值")));
    QByteArray expected = kWindowsFile;
    expected.replace(encode(u"主题=\"蓝色\"\r\n"), encode(u"主题=\"蓝色\"\r\n皮肤=默认\r\n"));
    expected += encode(u"\r\n[新节]\r\n键=值\r\n");
    EXPECT_EQ(bytes(), expected);
    EXPECT_EQ(read(section, QStringLiteral("皮肤")), QStringLiteral("默认"));
    EXPECT_EQ(read(QStringLiteral("新节"), QStringLiteral("键")), QStringLiteral("值"));
}

TEST_F(IniFile, ForeignBytesOnOtherLinesSurviveAWrite) {
    const QByteArray foreign =
        QByteArray("[x]\r\nraw=\xff\xfe\x80 bytes\n") + encode(u"[软件配置]\r\n不再显示广告=1.1\r\n");
    put(foreign);
    ASSERT_TRUE(ini::write(path(), section, key, QStringLiteral("2.2")));
    EXPECT_EQ(bytes(), QByteArray("[x]\r\nraw=\xff\xfe\x80 bytes\n") + encode(u"[软件配置]\r\n不再显示广告=2.2\r\n"));
}

TEST_F(IniFile, UnwritablePlaceIsReported) {
    EXPECT_FALSE(ini::write(dir.filePath(QStringLiteral("没有的目录/配置.ini")), section, key, QStringLiteral("3.7")));
}
