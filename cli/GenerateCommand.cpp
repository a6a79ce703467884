// vorlik-cli generate: a tool's controls set, its action button pressed, what it copies printed.

#include "cli/Files.h"
#include "cli/Generation.h"
#include "cli/HistoryCommand.h"
#include "tools/ToolTable.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonObject>

namespace vorlik::cli {
namespace {

int single(const Invocation& inv, tools::HeadlessTool& tool, const Plan& plan) {
    const Output& o = inv.out;
    const bool json = inv.has(u"--json"_qs);
    tools::HeadlessTool::Run run;
    runOnce(tool, plan, &run);
    const Verdict verdict = judge(run, {inv.server, o.gbk(), inv.strict, json}, [&o](const QString& m) { o.err(m); });
    switch (verdict.kind) {
    case Verdict::Problem:
        return o.usage(verdict.text);
    case Verdict::Refused:
        return kRefused;
    case Verdict::Nothing:
        return kOk;
    case Verdict::Delivered:
        break;
    }
    const QString& text = verdict.text;
    const QString button = tools::actionButton(*run.window, plan.button)->objectName();
    // The snippet is printed whatever happens to the history; a history that cannot be written is told.
    if (run.outcome->clipboard && inv.has(u"--remember"_qs))
        if (const QString problem = remember(plan.tool->caption.toString(), run.form, button, *run.outcome);
            !problem.isEmpty())
            o.err(problem);
    if (json) {
        o.outJson(QJsonObject{{u"tool"_qs, plan.tool->caption.toString()},
                              {u"button"_qs, button},
                              {u"snippet"_qs, text},
                              {u"notes"_qs, QJsonArray::fromStringList(run.outcome->notes)}});
    } else {
        // On a terminal the prompt comes back on a line of its own; a pipe or file gets the exact bytes.
        o.out(o.outIsTerminal() && !o.gbk() && !text.endsWith(u'\n') ? text + u'\n' : text);
    }
    // Remarks beside the result: what a window shows in its labels or messages.
    for (const QString& note : run.outcome->notes)
        o.err(note);
    return kOk;
}

int generate(Invocation& inv) {
    const Output& o = inv.out;
    if (inv.words.isEmpty())
        return o.usage(u"name a tool"_qs);
    const tools::ToolEntry* entry = toolNamed(inv, inv.words.first());
    if (!entry)
        return kUsage;
    const QString csvPath = inv.value(u"--csv"_qs), outDir = inv.value(u"--out"_qs);
    if (inv.given(u"--out"_qs) && csvPath.isEmpty())
        return o.usage(u"--out goes with --csv"_qs);
    if (outDir == kStandardInput)
        return o.usage(u"--out needs a folder; without --out the snippets go to standard output"_qs);
    if (inv.has(u"--json"_qs) && !csvPath.isEmpty())
        return o.usage(u"--json goes without --csv"_qs);
    if (inv.has(u"--remember"_qs) && !csvPath.isEmpty())
        return o.usage(u"--remember keeps single generations, not --csv batches"_qs);

    tools::HeadlessTool tool(*entry, inv.services, sinkFor(o));
    Plan plan;
    if (const int status = makePlan(inv, tool, csvPath, &plan); status != kOk)
        return status;
    if (csvPath.isEmpty())
        return single(inv, tool, plan);
    if (plan.records.isEmpty())
        return kOk;
    if (!outDir.isEmpty() && !QDir().mkpath(outDir))
        return o.usage(u"cannot make the folder "_qs + outDir);
    tool.reuseWindow();
    Batch batch(tool, inv, {inv.server, o.gbk(), inv.strict},
                {outDir, u".html"_qs, u"row"_qs,
                 [&o](const QString& text, const QString& path) { return writeFile(path, o.bytes(text)); }});
    return batch.run(plan);
}

} // namespace

extern const Command generateCommand;
const Command generateCommand{
    u"generate"_qs,
    {u"--button"_qs, u"--csv"_qs, u"--out"_qs, u"--areas"_qs, u"--mode"_qs},
    {u"--json"_qs, u"--remember"_qs},
    u"vorlik-cli generate TOOL [--button NAME] [--json] [--remember] NAME=VALUE ...\n"
    "vorlik-cli generate TOOL --csv FILE [--out DIR] [--button NAME] [NAME=VALUE ...]\n"
    "vorlik-cli generate 图片热区 图片地址=URL --areas FILE [--mode map|percent] [布局=NAME] [图片宽度=W 图片高度=H]\n"
    "                    [NAME=VALUE ...]"_qs,
    u"  generate       sets the tool's controls in the order given, as a seller's typing, ticking and\n"
    "                 choosing would, presses its action button and prints what it copies\n"
    "  NAME=VALUE     a control's value; NAME=@FILE reads it from a file (UTF-8, or GBK), NAME=@- from\n"
    "                 standard input; for a one-line box one final line break of the file is dropped.\n"
    "                 Check boxes and radio buttons take 1 or 0, combo boxes an item text. Other\n"
    "                 controls keep their initial state; labels take no value.\n"
    "  --button NAME  the action button to press (`fields` lists them); the first one by default\n"
    "  --json         print {tool, button, snippet, notes} as JSON instead of the bare snippet\n"
    "  --csv FILE     one generation per row (FILE - is standard input): the header row names controls\n"
    "                 (a `name` column names the row); UTF-8 or GBK. Each row starts from the initial\n"
    "                 form; NAME=VALUE arguments apply to every row. Snippets go to standard output,\n"
    "                 each after a comment line naming its CSV line; a refused row goes to standard error\n"
    "                 with the same line number and does not stop the others.\n"
    "  --out DIR      with --csv: write each row's snippet to DIR/ROW.html (or DIR/NAME.html) and a\n"
    "                 summary line (rows written, refused) to standard error\n"
    "  --areas FILE   图片热区: the hot-spot areas, CSV lines x,y,width,height,link[,target][,title]; with a\n"
    "                 header naming the columns, also kind (链接, 旺旺, 加入购物车, 收藏店铺, 收藏宝贝, 优惠券,\n"
    "                 锚点) and the kind's own column: account (and style 1|2), item, shop, coupon, anchor\n"
    "  --mode MODE    图片热区: map (an image map, the default) or percent (links placed in percent);\n"
    "                 布局= picks the layout (淘宝950, 天猫990, 基础版750, 全屏1920, 店招950×120, 店招950×150)\n"
    "  --remember     keep the snippet in the snippet history (代码历史), as the window does; not with --csv\n"_qs,
    generate};

} // namespace vorlik::cli
