#include "check/Check.h"
#include "framework/Gbk.h"

#include <gtest/gtest.h>

using namespace vorlik;
using check::Severity;

namespace {

std::string describe(const QList<check::Finding>& findings) {
    std::string out;
    for (const check::Finding& f : findings)
        out += QStringLiteral("  %1:%2 %3 [%4] %5 (%6+%7) fix=%8\n")
                   .arg(f.line)
                   .arg(f.column)
                   .arg(check::severityText(f.severity), f.rule, f.message)
                   .arg(f.offset)
                   .arg(f.length)
                   .arg(f.fix)
                   .toStdString();
    return out;
}

struct Expected {
    const char* rule;
    Severity severity;
    int line;
    int column;
    const char* selected; // the text the finding selects
    const char* fix = "";
};

struct RuleCase {
    const char* snippet;
    QList<Expected> expected; // every finding, in the order of the input
    int width = 950;
};

// Each rule firing on a small snippet that shows it, with the place it selects and the fix it offers.
TEST(Check, EachRuleFiresWhereItShould) {
    const RuleCase cases[] = {
        {"<div>\n<span>a</div>",
         {{"tags", Severity::Error, 2, 1, "<span>"}, {"tags", Severity::Error, 2, 8, "</div>"}}},
        {"<p>x</p></b>", {{"tags", Severity::Error, 1, 9, "</b>"}}},
        // Ignored end tags inside text, a form's end tag (which the tree does not keep), a void element's.
        {"<div>x</b>y<form action=\"/s\"><input name=\"q\">\n</form>\n</div><embed src=\"https://x.cn/v\"></embed>",
         {{"tags", Severity::Error, 1, 7, "</b>"},
          {"elements", Severity::Hint, 3, 7, "<embed src=\"https://x.cn/v\">"},
          {"tags", Severity::Hint, 3, 35, "</embed>"}}},
        // The editor drops the whole element: its address does not matter.
        {"<link rel=\"stylesheet\" href=\"http://x.cn/a.css\">",
         {{"elements", Severity::Error, 1, 1, "<link rel=\"stylesheet\" href=\"http://x.cn/a.css\">"}}},
        {"<div>x</p></br></div>", {{"tags", Severity::Error, 1, 7, "</p>"}, {"tags", Severity::Hint, 1, 11, "</br>", "<br>"}}},
        {"<div class=\"a\">\r\n<p>没有结束", {{"tags", Severity::Error, 1, 1, "<div class=\"a\">"}}},
        // Table parts outside a table lose only their structure.
        {"<tr><td>x</td></tr>",
         {{"tags", Severity::Hint, 1, 1, "<tr>"},
          {"tags", Severity::Hint, 1, 5, "<td>"},
          {"tags", Severity::Hint, 1, 10, "</td>"},
          {"tags", Severity::Hint, 1, 15, "</tr>"}}},
        {"<img src=\"//img.alicdn.com/a.jpg\">",
         {{"no-scheme", Severity::Error, 1, 11, "//img.alicdn.com/a.jpg", "https://img.alicdn.com/a.jpg"}}},
        {"<a href='www.taobao.com'>店</a>",
         {{"no-scheme", Severity::Error, 1, 10, "www.taobao.com", "https://www.taobao.com"}}},
        {"<img src=images/a_01.jpg>", {{"no-scheme", Severity::Hint, 1, 10, "images/a_01.jpg"}}},
        {"<img src=\"https://img.alicdn.com/a.jpg_.webp\">",
         {{"webp", Severity::Hint, 1, 11, "https://img.alicdn.com/a.jpg_.webp", "https://img.alicdn.com/a.jpg"}}},
        {"<div style=\"background:url( 'http://x.cn/b.png' )\"></div>\n<iframe src=\"HTTP://x.cn/f\"></iframe>",
         {{"http", Severity::Hint, 1, 30, "http://x.cn/b.png", "https://x.cn/b.png"},
          {"http", Severity::Error, 2, 14, "HTTP://x.cn/f", "https://x.cn/f"}}},
        // Links may stay on http: only what the page loads is blocked.
        {"<a href=\"http://x.cn/\">x</a>", {}},
        {"<script>alert(1)</script><div onclick=\"go()\">x</div><a href=\"javascript:void(0)\">y</a>",
         {{"script", Severity::Error, 1, 1, "<script>"},
          {"script", Severity::Error, 1, 31, "onclick=\"go()\""},
          {"script", Severity::Error, 1, 62, "javascript:void(0)"}}},
        {"<div style=\"Position : FIXED; width:1000px\">x</div>",
         {{"layout", Severity::Error, 1, 13, "Position : FIXED"}, {"layout", Severity::Error, 1, 31, "width:1000px"}}},
        {"<div style=\"position:fixed;width:1000px\">x</div>",
         {{"layout", Severity::Error, 1, 13, "position:fixed"}},
         1920},
        {"<style>\n.a { min-width: 991px }\n</style><table width=\"1200\"></table>",
         {{"elements", Severity::Hint, 1, 1, "<style>"},
          {"layout", Severity::Error, 2, 6, "min-width: 991px"},
          {"layout", Severity::Error, 3, 23, "1200"}},
         990},
        {"<div id=\"a\"></div><div id=\"a\"></div>",
         {{"id", Severity::Hint, 1, 10, "a"}, {"duplicate-id", Severity::Hint, 1, 28, "a"}, {"id", Severity::Hint, 1, 28, "a"}}},
        {"<a href=\"\">x</a><img src=\"宝贝图片1\"><a href=\"https://x.cn/?id=宝贝ID\">y</a>",
         {{"unfilled", Severity::Hint, 1, 4, "href=\"\""},
          {"unfilled", Severity::Error, 1, 27, "宝贝图片1"},
          {"unfilled", Severity::Error, 1, 43, "https://x.cn/?id=宝贝ID"}}},
        // Columns count characters: the emoji is one, though two UTF-16 units and four UTF-8 bytes.
        {"<p>好😀😀</p>\n😀<b>x",
         {{"gbk", Severity::Error, 1, 5, "😀😀", "&#128512;&#128512;"},
          {"gbk", Severity::Error, 2, 1, "😀", "&#128512;"},
          {"tags", Severity::Error, 2, 2, "<b>"}}},
        // The marketplace's written rules: reserved class names, widgets, <style> and its selectors.
        {"<div class=\"tb-x tb-module J_TabX\" data-widget-type=\"Tabs\">x</div><p class=\"J_TWidget J_TokenSign\">y</p>",
         {{"widget", Severity::Hint, 1, 1, "<div class=\"tb-x tb-module J_TabX\" data-widget-type=\"Tabs\">"},
          {"reserved-class", Severity::Hint, 1, 13, "tb-x"},
          {"reserved-class", Severity::Hint, 1, 28, "J_TabX"},
          {"widget", Severity::Hint, 1, 67, "<p class=\"J_TWidget J_TokenSign\">"}}},
        {"<style><!-- #a{} .tb .x{} a:hover,b::before{} .Ab{}\n@media (x){p>q{}} @keyframes k{from{}} /* c */ "
         "li:first-child a:visited,.tb-shop-x{} --></style>",
         {{"elements", Severity::Hint, 1, 1, "<style>"},
          {"selector", Severity::Hint, 1, 13, "#a"},
          {"selector", Severity::Hint, 1, 18, ".tb .x"},
          {"selector", Severity::Hint, 1, 27, "a:hover,b::before"},
          {"selector", Severity::Hint, 1, 47, ".Ab"},
          {"selector", Severity::Hint, 2, 12, "p>q"}}},
        // What the shop page never shows, and addresses of this computer.
        {"<base href=\"https://x.cn/\"><meta http-equiv=\" Refresh\" content=\"0\"><meta charset=\"gbk\">"
         "<object data=\"https://x.cn/f.swf\"><embed src=\"https://x.cn/f.swf\"></object>",
         {{"elements", Severity::Error, 1, 1, "<base href=\"https://x.cn/\">"},
          {"elements", Severity::Hint, 1, 28, "<meta http-equiv=\" Refresh\" content=\"0\">"},
          {"elements", Severity::Hint, 1, 88, "<object data=\"https://x.cn/f.swf\">"}}},
        {"<img src=\"file:///C:/a.jpg\"><a href=\"C:\\shop\\a.html\">x</a>\n<iframe src=\"FILE://x\"></iframe>"
         "<div style=\"background:url(\\\\pc\\b.png)\"></div>",
         {{"local-file", Severity::Error, 1, 11, "file:///C:/a.jpg"},
          {"local-file", Severity::Error, 1, 38, "C:\\shop\\a.html"},
          {"local-file", Severity::Error, 2, 14, "FILE://x"},
          {"local-file", Severity::Error, 2, 60, "\\\\pc\\b.png"}}},
        {"<p id=\"q\" class=\"r\">z</p>", {{"id", Severity::Hint, 1, 8, "q"}}},
        // Our full-screen containers are placed against the page: full-screen widths fit in any module.
        {"<div class=\"footer-more-trigger sn-simple-logo\" style=\"width:1920px\"><img width=\"1920\" "
         "style=\"width:1921px\"></div>",
         {{"layout", Severity::Error, 1, 95, "width:1921px"}}},
    };
    for (const RuleCase& c : cases) {
        const QString snippet = QString::fromUtf8(c.snippet);
        const QList<check::Finding> findings = check::run(snippet, c.width);
        SCOPED_TRACE(std::string(c.snippet) + "\n" + describe(findings));
        ASSERT_EQ(findings.size(), c.expected.size());
        for (qsizetype i = 0; i < findings.size(); ++i) {
            const check::Finding& f = findings[i];
            const Expected& e = c.expected[i];
            EXPECT_EQ(f.rule, QString::fromLatin1(e.rule));
            EXPECT_EQ(f.severity, e.severity);
            EXPECT_EQ(f.line, e.line);
            EXPECT_EQ(f.column, e.column);
            EXPECT_EQ(snippet.mid(f.offset, f.length), QString::fromUtf8(e.selected));
            EXPECT_EQ(f.fix, QString::fromUtf8(e.fix));
            EXPECT_FALSE(f.message.isEmpty());
        }
    }
}

// Mending applies every fix at once. Each fix alone, fixes of the same address composed, and fixes
// in one tag; mending again changes nothing, and the mended code has nothing left to fix.
TEST(Check, MendAppliesEveryFixInOnePass) {
    struct FixCase {
        const char* snippet;
        const char* mended;
        QStringList rules; // of the findings mended, in the order of the input
    };
    const FixCase cases[] = {
        {"<img src=\"//img.alicdn.com/a.jpg\">", "<img src=\"https://img.alicdn.com/a.jpg\">", {u"no-scheme"_qs}},
        {"<a href='www.taobao.com'>店</a>", "<a href='https://www.taobao.com'>店</a>", {u"no-scheme"_qs}},
        {"<img src=\"https://x.cn/a.jpg_.webp_.webp\">", "<img src=\"https://x.cn/a.jpg\">", {u"webp"_qs}},
        {"<iframe src=\"HTTP://x.cn/f\"></iframe>", "<iframe src=\"https://x.cn/f\"></iframe>", {u"http"_qs}},
        {"<div>x</br></div>", "<div>x<br></div>", {u"tags"_qs}},
        {"<p>好😀</p>", "<p>好&#128512;</p>", {u"gbk"_qs}},
        {"<div id=\"a\">x</div>", "<div class=\"a\">x</div>", {u"id"_qs}},
        {"<div class=\"m\" id=\"a\">x</div><p id='b'\n class=''>y</p>", "<div class=\"m a\">x</div><p\n class='b'>y</p>",
         {u"id"_qs, u"id"_qs}},
        // Two fixes of one address: the scheme goes in and the WebP ending comes off.
        {"<img src=\"//img.alicdn.com/a.jpg_.webp\">", "<img src=\"https://img.alicdn.com/a.jpg\">",
         {u"no-scheme"_qs, u"webp"_qs}},
        {"<div style=\"background:url(http://x.cn/b.png_.webp)\"></div>", "<div style=\"background:url(https://x.cn/b.png)\"></div>",
         {u"webp"_qs, u"http"_qs}},
        // Fixes in one tag, one of them for a finding of every copy of the id.
        {"<img class=\"c\" id=\"p\" src=\"//x.alicdn.com/a.png_.webp\"><img id=\"p\">",
         "<img class=\"c p\" src=\"https://x.alicdn.com/a.png\"><img class=\"p\">",
         {u"id"_qs, u"no-scheme"_qs, u"webp"_qs, u"id"_qs}},
        // An id that the code refers to stays: changing it alone would break what refers to it.
        {"<a href=\"#top\">up</a><div id=\"top\"></div><p id=\"x\" class=\"y\">.x</p>",
         "<a href=\"#top\">up</a><div id=\"top\"></div><p id=\"x\" class=\"y\">.x</p>", {}},
        {"<p>fine</p>", "<p>fine</p>", {}},
    };
    for (const FixCase& c : cases) {
        const QString snippet = QString::fromUtf8(c.snippet);
        const check::Mended mended = check::mend(snippet);
        QList<check::Finding> changed;
        for (const check::Change& change : mended.changes)
            changed.append(change.finding);
        SCOPED_TRACE(std::string(c.snippet) + "\n" + describe(changed));
        EXPECT_EQ(mended.text.toStdString(), c.mended);
        QStringList rules;
        for (const check::Finding& f : changed)
            rules.append(f.rule);
        EXPECT_EQ(rules, c.rules);
        EXPECT_EQ(mended.left, check::run(mended.text));
        for (const check::Finding& f : mended.left)
            EXPECT_TRUE(f.edits.isEmpty()) << describe({f});
        EXPECT_EQ(check::mend(mended.text).text, mended.text);
        EXPECT_TRUE(check::mend(mended.text).changes.isEmpty());
    }
}

TEST(Check, SoundCodeHasNoFindings) {
    const char* snippets[] = {
        "",
        "<div class=\"m\" style=\"width:950px;height:300px;background:url(https://img.alicdn.com/b.jpg)\">\r\n"
        "  <a href=\"https://item.taobao.com/item.htm?id=1\" target=\"_blank\"><img src=\"https://img.alicdn.com/"
        "a.jpg\" width=\"950\"></a>\r\n  <p>第一段<p>第二段<br>换行</p>\r\n  <ul><li>一<li>二</ul>\r\n"
        "  <table><tr><td>格</td></tr></table><a href=\"#top\">顶部</a>\r\n</div>",
        // A whole page pasted in: the frame of the document is dropped quietly.
        "<!DOCTYPE html><html><head><title>t</title></head><body><p>x</p></body></html>",
        "<svg width=\"10\" height=\"10\"><circle r=\"4\"/></svg>",
    };
    for (const char* s : snippets) {
        const QList<check::Finding> findings = check::run(QString::fromUtf8(s));
        EXPECT_TRUE(findings.isEmpty()) << s << "\n" << describe(findings);
    }
}

// Input no seller means to check still gets one clear answer, quickly and in bounded memory.
TEST(Check, BadInputGetsOneClearFinding) {
    struct BadCase {
        const char* name;
        QString text;
        const char* rule;
    };
    QString deep, crossed, deepFormatting;
    for (int i = 0; i < 100000; ++i) {
        deep += u"<div>";
        deepFormatting += u"<b><i>";
    }
    for (int i = 0; i < 50000; ++i)
        crossed += u"<div></span>"; // end tags of another kind close nothing
    const QByteArray binary("\x7f" "ELF\x02\x01\x01\0\0\0\0\0\0\0\0\0\x03\0>\0\x01\0\0\0", 24);
    const BadCase cases[] = {
        {"50 MB", QString(50'000'000, u'a'), "too-large"},
        {"binary", check::read(binary).text, "not-text"},
        {"nested 100,000 deep", deep, "too-deep"},
        {"nested with stray end tags", crossed, "too-deep"},
        {"nested formatting", deepFormatting, "too-deep"},
    };
    for (const BadCase& c : cases) {
        const QList<check::Finding> findings = check::run(c.text);
        ASSERT_EQ(findings.size(), 1) << c.name << "\n" << describe(findings);
        EXPECT_EQ(findings[0].rule, QString::fromLatin1(c.rule)) << c.name;
        EXPECT_EQ(findings[0].severity, Severity::Error) << c.name;
    }
    // Just under the depth limit the snippet is checked as usual.
    QString fine;
    for (int i = 0; i < check::kMaxDepth; ++i)
        fine += u"<div>";
    for (int i = 0; i < check::kMaxDepth; ++i)
        fine += u"</div>";
    EXPECT_TRUE(check::run(fine).isEmpty());
}

TEST(Check, ManyFindingsOfOneKindAreCapped) {
    QString snippet;
    for (int i = 0; i < 300; ++i)
        snippet += u"<div onclick=\"x()\">x</div>\n";
    const QList<check::Finding> findings = check::run(snippet);
    ASSERT_EQ(findings.size(), check::kMaxPerRule + 1);
    EXPECT_EQ(findings.back().severity, Severity::Hint);
    EXPECT_TRUE(findings.back().message.contains(u"200")) << findings.back().message.toStdString();
}

TEST(Check, ReadsUtf8OrElseGbk) {
    const QString text = u"<p>店铺首页</p>"_qs;
    const check::Snippet fromUtf8 = check::read(text.toUtf8());
    EXPECT_EQ(fromUtf8.text, text);
    EXPECT_FALSE(fromUtf8.gbk);
    const check::Snippet withBom = check::read(QByteArray(QByteArray("\xEF\xBB\xBF") + text.toUtf8()));
    EXPECT_EQ(withBom.text, text);
    const check::Snippet fromGbk = check::read(gbk::encode(text));
    EXPECT_EQ(fromGbk.text, text);
    EXPECT_TRUE(fromGbk.gbk);
    // The same findings at the same places whichever way the file came.
    const QString broken = u"<p>店铺</b>"_qs;
    EXPECT_EQ(check::run(check::read(gbk::encode(broken)).text), check::run(broken));
}

} // namespace
