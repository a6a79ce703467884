/*
 * Checks reading and writing of GBK-encoded INI files, using real files in a temporary directory.
 * The tests put raw bytes on disk, call the read or write routine, and then compare the value read
 * back or the whole file byte by byte, so a write that disturbs someone else's line shows up. The
 * fixture supplies one path and a default section and key. The shared sample file holds that key
 * in two sections, so a lookup that ignored the section could return the wrong number.
 */
#include "platform/IniFile.h"
#include "framework/Gbk.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

namespace ini = vorlik::platform::ini;
using vorlik::gbk::encode;

namespace {

// GoogleTest builds a new fixture for each test, so each starts with an empty directory and no INI
// file until put() or ini::write() makes one.
class IniFile : public ::testing::Test {
protected:
    QString path() const { return dir.filePath(QStringLiteral("配置.ini")); }
    // Opening for writing truncates, so a second put() replaces the file instead of adding to it.
    // The bytes are flushed when f goes out of scope, before the test reads them.
    void put(const QByteArray& bytes) const {
        QFile f(path());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // A file that cannot be opened gives an empty array, the same as an empty file.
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
    // Nothing has been put yet, so this read meets a missing file; the two after put() meet a
    // missing section and a missing key.
    EXPECT_EQ(read(section, key), QString());
    put(kWindowsFile);
    EXPECT_EQ(read(QStringLiteral("没有"), key), QString());
    EXPECT_EQ(read(section, QStringLiteral("没有")), QString());
}

TEST_F(IniFile, ReadsWhatTheWindowsRoutinesWrite) {
    put(kWindowsFile);
    // The blanks around both the key and the value are dropped: "  不再显示广告 = 3.7 " reads as "3.7".
    // On the next line the quotes around 蓝色 go too.
    EXPECT_EQ(read(section, key), QStringLiteral("3.7"));
    EXPECT_EQ(read(section, QStringLiteral("主题")), QStringLiteral("蓝色"));
    EXPECT_EQ(read(QStringLiteral("其他"), key), QStringLiteral("9.9")); // last line without line end
    EXPECT_EQ(read(QStringLiteral("全屏轮播"), QStringLiteral("宽度")), QStringLiteral("1920"));
    put("[Settings]\nWidth=5\n"); // names without letter case, LF line ends
    EXPECT_EQ(read(QStringLiteral("SETTINGS"), QStringLiteral("width")), QStringLiteral("5"));
}

TEST_F(IniFile, WriteCreatesTheFileAsWindowsWouldRead) {
    ASSERT_TRUE(ini::write(path(), section, key, QStringLiteral("3.7")));
    // In a new file the header comes first, with no blank line ahead of it, and both lines end in
    // CRLF.
    EXPECT_EQ(bytes(), encode(u"[软件配置]\r\n不再显示广告=3.7\r\n"));
    EXPECT_EQ(read(section, key), QStringLiteral("3.7"));
}

TEST_F(IniFile, WriteChangesOnlyItsOwnLine) {
    put(kWindowsFile);
    ASSERT_TRUE(ini::write(path(), section, key, QStringLiteral("12.25")));
    // The changed line is rewritten as plain key=value and loses its indent and blanks. The rest
    // must match byte for byte, including the last line without a line end and the key of the same
    // name under [其他].
    QByteArray expected = kWindowsFile;
    expected.replace(encode(u"  不再显示广告 = 3.7 \r\n"), encode(u"不再显示广告=12.25\r\n"));
    EXPECT_EQ(bytes(), expected);
    EXPECT_EQ(read(QStringLiteral("其他"), key), QStringLiteral("9.9"));
}

TEST_F(IniFile, NewKeyJoinsItsSectionAndNewSectionGoesLast) {
    put(kWindowsFile);
    ASSERT_TRUE(ini::write(path(), section, QStringLiteral("皮肤"), QStringLiteral("默认")));
    ASSERT_TRUE(ini::write(path(), QStringLiteral("新节"), QStringLiteral("键"), QStringLiteral("值")));
    // A new key goes right after the last key of its section, ahead of the blank line that parts
    // it from [其他]. The sample ends without a line end, so the first CRLF before [新节] closes the
    // line "不再显示广告=9.9"; it does not make a blank line.
    QByteArray expected = kWindowsFile;
    expected.replace(encode(u"主题=\"蓝色\"\r\n"), encode(u"主题=\"蓝色\"\r\n皮肤=默认\r\n"));
    expected += encode(u"\r\n[新节]\r\n键=值\r\n");
    EXPECT_EQ(bytes(), expected);
    EXPECT_EQ(read(section, QStringLiteral("皮肤")), QStringLiteral("默认"));
    EXPECT_EQ(read(QStringLiteral("新节"), QStringLiteral("键")), QStringLiteral("值"));
}

TEST_F(IniFile, ForeignBytesOnOtherLinesSurviveAWrite) {
    // The raw line holds bytes that are no GBK text and ends in LF alone. Both must come back
    // unchanged, which decoding and re-encoding the whole file would not ensure.
    const QByteArray foreign =
        QByteArray("[x]\r\nraw=\xff\xfe\x80 bytes\n") + encode(u"[软件配置]\r\n不再显示广告=1.1\r\n");
    put(foreign);
    ASSERT_TRUE(ini::write(path(), section, key, QStringLiteral("2.2")));
    EXPECT_EQ(bytes(), QByteArray("[x]\r\nraw=\xff\xfe\x80 bytes\n") + encode(u"[软件配置]\r\n不再显示广告=2.2\r\n"));
}

TEST_F(IniFile, UnwritablePlaceIsReported) {
    // The parent directory does not exist; write() returns false for it.
    EXPECT_FALSE(ini::write(dir.filePath(QStringLiteral("没有的目录/配置.ini")), section, key, QStringLiteral("3.7")));
}

// Whatever one key is set to, every other key of the file reads as before.
TEST_F(IniFile, NoValueChangesAnotherKey) {
    // readBack is compared only where stored is true, so the refused rows leave it empty.
    struct Case {
        QString value;
        bool stored;
        QString readBack;
    };
    // A character GBK cannot hold becomes one "?", also when it takes two UTF-16 units: "x😀" reads
    // back as "x?". A CR or LF in the value refuses the write, even a lone CR at the end.
    const Case cases[] = {
        {u"a\u200Bb"_qs, true, u"a?b"_qs},           // zero-width space
        {u"\uFEFF宽度=9"_qs, true, u"?宽度=9"_qs},   // byte-order mark
        {u"ab"_qs + QChar(0xD83D), true, u"ab?"_qs}, // lone lead surrogate at the end
        {u"x😀"_qs, true, u"x?"_qs},
        {QString(QChar(0x81)), true, u"?"_qs}, // a lead byte's value as a character
        {u"x\r\n主题=红色"_qs, false, {}},     // would add a key line
        {u"x\n[其他]\n不再显示广告=1"_qs, false, {}},
        {u"x\r"_qs, false, {}},
    };
    // The neighbours cover another section, the same section, and the same key name in another
    // section.
    const QList<std::pair<QString, QString>> others = {
        {u"全屏轮播"_qs, u"宽度"_qs}, {section, u"主题"_qs}, {u"其他"_qs, key}};
    for (const Case& c : cases) {
        // Each round starts from the same file, so an earlier value cannot hide or cause a
        // difference.
        put(kWindowsFile);
        QStringList before;
        for (const auto& [s, k] : others)
            before << read(s, k);
        EXPECT_EQ(ini::write(path(), section, key, c.value), c.stored) << c.value.toStdString();
        // A refused write must leave the file as it was, not merely unreadable under this key.
        if (c.stored)
            EXPECT_EQ(read(section, key), c.readBack) << c.value.toStdString();
        else
            EXPECT_EQ(bytes(), kWindowsFile) << c.value.toStdString();
        for (qsizetype i = 0; i < others.size(); ++i)
            EXPECT_EQ(read(others[i].first, others[i].second), before[i]) << c.value.toStdString();
    }
}

// Such names would change meaning once written: "主题=x" set to 1 would give the line "主题=x=1",
// which is a line for 主题.
TEST_F(IniFile, NamesThatCannotBeStoredAsThemselvesAreRefused) {
    put(kWindowsFile);
    // A name GBK cannot hold would be written as another name: "主题\u200B" as "主题?", "宽😀" as "宽?".
    for (const auto& [s, k] :
         {std::pair(section, u"主题=x"_qs), std::pair(u"a]b"_qs, key), std::pair(section, u"[其他]"_qs),
          std::pair(section, u";"_qs), std::pair(section, u" "_qs), std::pair(u"a\nb"_qs, key),
          std::pair(section, u"主题\u200B"_qs), std::pair(u"全屏轮播😀"_qs, u"宽度"_qs)})
        EXPECT_FALSE(ini::write(path(), s, k, u"1"_qs)) << s.toStdString() << " " << k.toStdString();
    // One comparison after the loop is enough, as a single accepted write would have changed the
    // bytes.
    EXPECT_EQ(bytes(), kWindowsFile);
}

TEST_F(IniFile, BlanksAroundGivenNamesDoNotMakeAnotherKey) {
    put(kWindowsFile);
    ASSERT_TRUE(ini::write(path(), u" 软件配置 "_qs, u" 主题"_qs, u"绿色"_qs));
    EXPECT_EQ(read(section, u"主题"_qs), u"绿色"_qs);
    EXPECT_EQ(read(u"软件配置 "_qs, u"主题 "_qs), u"绿色"_qs);
    // One occurrence shows that the blank-padded name replaced the existing line and did not add a
    // second.
    EXPECT_EQ(bytes().count(encode(u"主题=")), 1);
}

// A value cut off inside a two-byte character (another program's file) stays on its own line.
TEST_F(IniFile, CutOffCharacterAtALineEndKeepsToItsLine) {
    // 0xB2 opens a two-byte GBK character, and the next byte is the CR. Were the CR taken as its
    // second half, the line end would be lost and b with it.
    put(QByteArray("[s]\r\na=x\xb2\r\nb=2\r\n"));
    EXPECT_EQ(read(u"s"_qs, u"a"_qs), u"x\uFFFD"_qs);
    EXPECT_EQ(read(u"s"_qs, u"b"_qs), u"2"_qs);
    // Writing b must keep the half character in a as the raw byte, not as the U+FFFD it reads as.
    ASSERT_TRUE(ini::write(path(), u"s"_qs, u"b"_qs, u"3"_qs));
    EXPECT_EQ(bytes(), QByteArray("[s]\r\na=x\xb2\r\nb=3\r\n"));
}

// [a] and [A] are one section, as letter case does not count: x gives 1, the first found, not 4,
// while y is found in the second part. A key before any header belongs to no section, so 早 is not
// found under the empty name, though z under [] is.
TEST_F(IniFile, OneReadAnswersEveryKeyAsTheSingleReadsDo) {
    // A section opened twice, a key before any header, an empty section name, a comment with "=".
    const QByteArray file = encode(u"早=0\r\n[a]\r\nx=1\r\n[b]\r\nx=2\r\n;y=注释\r\n[A]\r\ny=3\r\nx=4\r\n[]\r\nz='5'\r\n");
    put(file);
    const ini::Contents one = ini::Contents::load(path());
    const struct {
        const char16_t *section, *key, *value;
        bool found;
    } cases[] = {{u"a", u"x", u"1", true}, {u"A", u"y", u"3", true},  {u"b", u"x", u"2", true},
                 {u"b", u"y", u"", false}, {u"", u"z", u"5", true},   {u"", u"早", u"", false},
                 {u"c", u"x", u"", false}};
    for (const auto& c : cases) {
        const QString s = QString::fromUtf16(c.section), k = QString::fromUtf16(c.key);
        SCOPED_TRACE(QString(s + u"/" + k).toStdString());
        EXPECT_EQ(one.find(s, k).has_value(), c.found);
        EXPECT_EQ(one.read(s, k), QString::fromUtf16(c.value));
        // Contents built from the bytes in memory must agree with find(), which is given the path.
        EXPECT_EQ(ini::Contents(file).find(s, k), ini::find(path(), s, k));
    }
    // A missing file loads as contents in which nothing is found.
    EXPECT_FALSE(ini::Contents::load(dir.filePath(QStringLiteral("没有.ini"))).find(u"a"_qs, u"x"_qs));
}
