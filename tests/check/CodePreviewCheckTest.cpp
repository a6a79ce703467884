// The "检查代码" button of the code preview window: the findings under the buttons, a click on one selecting
// its text in the code box.
#include "common/FakeServices.h"
#include "common/WindowFixture.h"
#include "framework/ui/Fit.h"
#include "preview/CodePreviewWindow.h"

#include <QComboBox>
#include <QListWidget>

using namespace vorlik;

namespace {

class CodePreviewCheckTest : public vorlik::testing::WindowFixture<preview::CodePreviewWindow> {
protected:
    void SetUp() override { open(services); }
    QListWidget* list() const { return control<QListWidget>(u"检查结果列表"); }
    QStringList items() const {
        QStringList texts;
        for (int i = 0; i < list()->count(); ++i)
            texts.append(list()->item(i)->text());
        return texts;
    }
};

TEST_F(CodePreviewCheckTest, ListsFindingsAndSelectsTheirText) {
    EXPECT_TRUE(fit::clippedTexts(window).isEmpty()) << fit::clippedTexts(window).join(u'\n').toStdString();
    setText(u"预览效果内容编辑框1", u"<div style=\"width:990px\">\n<img src=\"//img.example.com/a.jpg\"></div>"_qs);
    click(u"检查代码按钮");
    ASSERT_EQ(list()->count(), 2) << items().join(u'\n').toStdString();
    EXPECT_TRUE(items()[0].startsWith(u"第 1 行第 13 列  错误：宽度 990px"_qs)) << items()[0].toStdString();
    EXPECT_TRUE(items()[1].startsWith(u"第 2 行第 11 列  错误："_qs)) << items()[1].toStdString();
    EXPECT_TRUE(items()[1].endsWith(u"（改为：https://img.example.com/a.jpg）"_qs)) << items()[1].toStdString();
    EXPECT_TRUE(messages.texts().isEmpty());
    EXPECT_EQ(clipboard(), kBefore); // checking copies nothing

    const QRect second = list()->visualItemRect(list()->item(1));
    QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, second.center());
    auto* box = control<QPlainTextEdit>(u"预览效果内容编辑框1");
    EXPECT_EQ(box->textCursor().selectedText(), u"//img.example.com/a.jpg"_qs);
    EXPECT_TRUE(focused(u"预览效果内容编辑框1"));

    // The module width decides what is too wide.
    auto* width = control<QComboBox>(u"检查宽度组合框");
    width->setCurrentText(u"990"_qs);
    click(u"检查代码按钮");
    EXPECT_EQ(list()->count(), 1) << items().join(u'\n').toStdString();

    setText(u"预览效果内容编辑框1", u"<p>好</p>"_qs);
    click(u"检查代码按钮");
    EXPECT_EQ(items(), QStringList{u"没有发现问题，可以粘贴到店铺编辑器。"_qs});
}

} // namespace
