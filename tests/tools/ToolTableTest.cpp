// The table of tools is where what is known of each tool is written: every row that opens a tool says
// all of it, and a tool's window finds its own row.
#include "common/FakeServices.h"
#include "ui/ToolWindow.h"
#include "tools/ToolTable.h"

#include <gtest/gtest.h>

#include <memory>

namespace vorlik::tools {
namespace {

TEST(ToolTable, EveryToolSaysEveryFactAndItsWindowFindsItsRow) {
    fakes::FakeServices services;
    int opened = 0;
    for (const ToolEntry& e : toolTable()) {
        if (!e.factory)
            continue;
        ++opened;
        EXPECT_EQ(unsetFacts(e), QStringList()) << e.caption.toString().toStdString();
        const std::unique_ptr<ToolWindow> window(e.factory(services));
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        EXPECT_EQ(findTool(*window), &e) << e.caption.toString().toStdString();
        if (e.facts.shows == Shows::BoxText) {
            EXPECT_TRUE(window->formState().contains(e.facts.shownBox.toString())) << e.caption.toString().toStdString();
        }
    }
    EXPECT_GT(opened, 30);
}

TEST(ToolTable, ARowThatLeavesAFactUnsetIsNamed) {
    ToolEntry row = *findTool(u"代码预览器");
    EXPECT_EQ(unsetFacts(row), QStringList());
    row.facts.fetches = Fetches::Unset;
    row.facts.shownBox = {};
    row.facts.notRestorable = {};
    EXPECT_EQ(unsetFacts(row), (QStringList{u"fetches"_qs, u"shownBox"_qs, u"notRestorable"_qs}));
    row.facts = {};
    EXPECT_EQ(unsetFacts(row), (QStringList{u"fetches"_qs, u"writes"_qs, u"shows"_qs, u"restores"_qs}));
}

} // namespace
} // namespace vorlik::tools
