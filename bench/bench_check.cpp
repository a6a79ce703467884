// The snippet check of a 200 KB detail-page snippet, beside the HTML5 parse alone on the same bytes.
#include "check/Check.h"

#include <benchmark/benchmark.h>
#include <gumbo.h>

#include <QString>

namespace {

// A detail page as sellers build it: sliced pictures in tables, styled blocks, text, links; about
// 200 KB of UTF-8, with a few things the check reports.
const QString& detailPage() {
    static const QString page = [] {
        QString block = QStringLiteral(
            "<div class=\"detail-block\" style=\"width:750px;margin:0 auto;background:url(https://img.alicdn.com/"
            "imgextra/i1/bg.jpg) no-repeat\">\r\n"
            "  <table width=\"750\" border=\"0\" cellpadding=\"0\" cellspacing=\"0\">\r\n"
            "    <tr><td><img src=\"https://img.alicdn.com/imgextra/i1/123/a_01.jpg\" width=\"375\" alt=\"\"></td>\r\n"
            "        <td><a href=\"https://item.taobao.com/item.htm?id=12345\" target=\"_blank\"><img "
            "src=\"https://img.alicdn.com/imgextra/i1/123/a_02.jpg\" width=\"375\" alt=\"\"></a></td></tr>\r\n"
            "  </table>\r\n"
            "  <p style=\"font-size:14px;color:#333;line-height:24px\">面料：纯棉　产地：浙江　尺码：S M L XL<br>"
            "洗涤：冷水手洗，不可漂白，阴凉处晾干。<span style=\"color:#c00\">新品上市，限时优惠！</span></p>\r\n"
            "  <ul style=\"list-style:none\"><li>颜色：白色<li>颜色：黑色<li>颜色：藏青</ul>\r\n"
            "  <img src=\"//img.alicdn.com/imgextra/i2/456/b.jpg_.webp\">\r\n"
            "</div>\r\n");
        QString page;
        while (page.toUtf8().size() < 200 * 1024)
            page += block;
        return page;
    }();
    return page;
}

void BM_Check(benchmark::State& state) {
    const QString& page = detailPage();
    qsizetype findings = 0;
    for (auto _ : state)
        findings = vorlik::check::run(page, 950).size();
    state.counters["findings"] = double(findings);
    state.SetBytesProcessed(int64_t(state.iterations()) * page.toUtf8().size());
}
BENCHMARK(BM_Check)->Unit(benchmark::kMillisecond);

// Mending the same page: its 100 scheme-less WebP addresses take two fixes each.
void BM_Mend(benchmark::State& state) {
    const QString& page = detailPage();
    qsizetype changes = 0;
    for (auto _ : state)
        changes = vorlik::check::mend(page, 950).changes.size();
    state.counters["changes"] = double(changes);
}
BENCHMARK(BM_Mend)->Unit(benchmark::kMillisecond);

void BM_GumboParseAlone(benchmark::State& state) {
    const QByteArray utf8 = detailPage().toUtf8();
    GumboOptions options = kGumboDefaultOptions;
    options.fragment_context = GUMBO_TAG_DIV;
    options.max_errors = 1000;
    for (auto _ : state) {
        GumboOutput* output = gumbo_parse_with_options(&options, utf8.constData(), size_t(utf8.size()));
        benchmark::DoNotOptimize(output);
        gumbo_destroy_output(&options, output);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * utf8.size());
}
BENCHMARK(BM_GumboParseAlone)->Unit(benchmark::kMillisecond);

} // namespace
