#include "ui/AccessibleText.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QPlainTextEdit>

#include <functional>

using namespace vorlik;

namespace {

QStringList* g_cursorWarnings = nullptr;
QtMessageHandler g_next = nullptr;

void keepCursorWarnings(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (g_cursorWarnings && message.contains(u"QTextCursor"_qs))
        g_cursorWarnings->append(message);
    else
        g_next(type, context, message);
}

// Qt's warnings about cursors set outside the text, gathered while it lives.
struct CursorWarnings {
    QStringList seen;
    CursorWarnings() {
        g_cursorWarnings = &seen;
        g_next = qInstallMessageHandler(keepCursorWarnings);
    }
    ~CursorWarnings() {
        qInstallMessageHandler(g_next);
        g_cursorWarnings = nullptr;
    }
};

} // namespace

// An assistive client asks for ranges of its own choosing, such as the first 200 characters of a box
// that holds far fewer; each request is answered within the text, without Qt's out-of-range warning.
TEST(AccessibleText, OffsetsPastTheEndMeanTheEnd) {
    useAccessibleTexts();
    const QString text = u"<div>\n第一行</div>"_qs; // 15 characters
    struct Case {
        const char* what;
        std::function<void(QAccessibleInterface*)> act;
        QString expectText;
        int expectCursor; // -1: not looked at
    };
    const QList<Case> cases{
        {"text(0, 200)",
         [](QAccessibleInterface* a) { EXPECT_EQ(a->textInterface()->text(0, 200), u"<div>\n第一行</div>"_qs); },
         text, -1},
        {"text(-5, -1)",
         [](QAccessibleInterface* a) { EXPECT_EQ(a->textInterface()->text(-5, -1), u"<div>\n第一行</div>"_qs); },
         text, -1},
        {"text(200, 300)", [](QAccessibleInterface* a) { EXPECT_EQ(a->textInterface()->text(200, 300), QString()); },
         text, -1},
        {"setCursorPosition(200)", [](QAccessibleInterface* a) { a->textInterface()->setCursorPosition(200); }, text,
         15},
        {"setSelection(0, 6, 200)",
         [](QAccessibleInterface* a) {
             a->textInterface()->setSelection(0, 6, 200);
             int start = 0, end = 0;
             a->textInterface()->selection(0, &start, &end);
             EXPECT_EQ(start, 6);
             EXPECT_EQ(end, 15);
         },
         text, 15},
        {"attributes(200)",
         [](QAccessibleInterface* a) {
             int start = -1, end = -1;
             a->textInterface()->attributes(200, &start, &end);
             EXPECT_EQ(end, 15);
         },
         text, -1},
        {"characterRect(200)",
         [](QAccessibleInterface* a) { EXPECT_FALSE(a->textInterface()->characterRect(200).isEmpty()); }, text, -1},
        {"scrollToSubstring(0, 200)",
         [](QAccessibleInterface* a) { a->textInterface()->scrollToSubstring(0, 200); }, text, 0},
        {"insertText(200)", [](QAccessibleInterface* a) { a->editableTextInterface()->insertText(200, u"!"_qs); },
         text + u'!', -1},
        {"deleteText(6, 200)", [](QAccessibleInterface* a) { a->editableTextInterface()->deleteText(6, 200); },
         u"<div>\n"_qs, -1},
        {"replaceText(0, 200)",
         [](QAccessibleInterface* a) { a->editableTextInterface()->replaceText(0, 200, u"新"_qs); }, u"新"_qs, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QPlainTextEdit box;
        box.setPlainText(text);
        box.resize(300, 120);
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&box);
        ASSERT_TRUE(accessible && accessible->textInterface() && accessible->editableTextInterface());
        ASSERT_EQ(accessible->textInterface()->characterCount(), 15);
        CursorWarnings warnings;
        c.act(accessible);
        EXPECT_TRUE(warnings.seen.isEmpty()) << warnings.seen.join(u'\n').toStdString();
        EXPECT_EQ(box.toPlainText(), c.expectText);
        if (c.expectCursor >= 0) {
            EXPECT_EQ(box.textCursor().position(), c.expectCursor);
        }
    }
}

// A read-only box is read like any other but offers nothing to edit it with.
TEST(AccessibleText, ReadOnlyBoxesAreNotEditable) {
    useAccessibleTexts();
    QPlainTextEdit box;
    box.setPlainText(u"代码"_qs);
    box.setReadOnly(true);
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&box);
    ASSERT_TRUE(accessible && accessible->textInterface());
    EXPECT_EQ(accessible->editableTextInterface(), nullptr);
    EXPECT_TRUE(accessible->state().readOnly);
    EXPECT_EQ(accessible->text(QAccessible::Value), u"代码"_qs);
    accessible->setText(QAccessible::Value, u"别的"_qs);
    EXPECT_EQ(box.toPlainText(), u"代码"_qs);
}
