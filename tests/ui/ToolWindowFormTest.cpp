// A tool window's form read and entered without the widgets: what a batch relies on to put values
// straight into a form and to set a window back between rows, against what the widgets give.
#include "ui/Behaviours.h"
#include "ui/ToolWindow.h"
#include "common/FakeServices.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>

#include <memory>

using namespace vorlik;

namespace {

// A window with boxes nothing follows, boxes something follows, and buttons.
class Window : public ToolWindow {
public:
    explicit Window(Services& services) : ToolWindow(services) {
        auto named = [this](auto* w, const QString& name) {
            w->setObjectName(name);
            return w;
        };
        named(new QLineEdit(this), u"单行"_qs);
        auto* lines = named(new QPlainTextEdit(this), u"多行"_qs);
        behaviour::hintLabel(named(new QLabel(u"提示"_qs, this), u"提示标签"_qs), lines); // only the look follows
        auto* followed = named(new QLineEdit(this), u"有反应"_qs);
        auto* label = named(new QLabel(u"0"_qs, this), u"计数标签"_qs);
        connect(followed, &QLineEdit::textChanged, label,
                [label](const QString& text) { label->setText(QString::number(text.size())); });
        named(new QLineEdit(this), u"数字"_qs)->setValidator(new QIntValidator(this));
        auto* watched = named(new QPlainTextEdit(this), u"文档有反应"_qs);
        connect(watched->document(), &QTextDocument::contentsChanged, label, [label] { label->setText(u"改"_qs); });
        named(new QLineEdit(this), u"短"_qs)->setMaxLength(3);
        named(new QCheckBox(u"勾"_qs, this), u"选择框"_qs);
        auto* first = named(new QRadioButton(u"一"_qs, this), u"单选一"_qs);
        named(new QRadioButton(u"二"_qs, this), u"单选二"_qs);
        first->setChecked(true);
        connect(first, &QRadioButton::toggled, label, [label](bool on) { label->setText(on ? u"一"_qs : u"二"_qs); });
    }
};

// What a form holds, control by control (a radio button's group is named after its widgets, which
// differ from window to window).
QStringList contents(const FormState& form) {
    QStringList lines;
    for (const QString& name : form.names()) {
        const FormState::Field& f = *form.field(name);
        lines << name + u'=' + f.text + u'|' + QString::number(f.checked) + u'|' + QString::number(f.index) +
                     u'|' + f.items.join(u',') + u'|' + QString::number(int(f.kind)) + u'|' +
                     QString::number(f.readOnly) + u'|' + QString::number(f.multiLine);
    }
    return lines;
}

struct Fixture {
    fakes::FakeServices services;
    std::unique_ptr<Window> window = std::make_unique<Window>(services);
    FormState opening = window->formState();
};

TEST(ToolWindowForm, ValuesGoStraightIntoTheFormOnlyWhereNothingButTheLookFollows) {
    Fixture f;
    struct Case {
        QString name, value;
        bool direct;
    };
    const Case cases[] = {
        {u"单行"_qs, u"https://img.example.com/1.jpg"_qs, true},
        {u"多行"_qs, u"<p>一</p>\n<p>二</p>"_qs, true}, // a hint over it shows or hides: only the look
        {u"有反应"_qs, u"abc"_qs, false},
        {u"数字"_qs, u"12"_qs, false},
        {u"文档有反应"_qs, u"x"_qs, false},
        {u"短"_qs, u"abc"_qs, true},
        {u"短"_qs, u"abcd"_qs, false}, // too long: enter() says so
        {u"选择框"_qs, u"0"_qs, true},  // already so: nothing to do
        {u"选择框"_qs, u"1"_qs, false},
        {u"选择框"_qs, u"yes"_qs, false},
        {u"单选一"_qs, u"1"_qs, true},
        {u"单选二"_qs, u"1"_qs, false},
        {u"计数标签"_qs, u"5"_qs, false},
        {u"没有"_qs, u"5"_qs, false},
    };
    for (const Case& c : cases) {
        FormState form = f.opening;
        EXPECT_EQ(f.window->enterInto(form, c.name, c.value), c.direct) << c.name.toStdString();
        if (c.direct) {
            Window entered(f.services);
            QString error;
            ASSERT_TRUE(entered.enter(c.name, c.value, &error)) << error.toStdString();
            EXPECT_EQ(contents(form), contents(entered.formState())) << c.name.toStdString();
        } else {
            EXPECT_EQ(form, f.opening) << c.name.toStdString();
        }
    }
    EXPECT_EQ(f.window->formState(), f.opening); // no widget was touched
}

// Every UTF-16 code unit, line breaks of every kind and the characters a text document keeps apart,
// put into a one-line and a multi-line box: straight into the form, it reads as the widget gives it.
TEST(ToolWindowForm, AValuePutStraightInReadsAsTheWidgetGivesIt) {
    Fixture f;
    QStringList values = {u""_qs, u"a\r\nb\rc\nd"_qs, u"\r\n\r\n"_qs, u"\r"_qs, u"x\r"_qs,
                          QStringView(u"a\u2028b\u2029c\u00a0d\ufdd0e\ufdd1f\ufffc").toString(),
                          QStringView(u"\U0001F600 \u4E2D\u6587\t").toString()};
    for (int from = 0; from < 0x10000; from += 0x2000) {
        QString all;
        for (int c = from; c < from + 0x2000; ++c)
            all += QChar(char16_t(c));
        values.append(all);
    }
    for (const QString& name : {u"单行"_qs, u"多行"_qs}) {
        for (qsizetype i = 0; i < values.size(); ++i) {
            FormState form = f.opening;
            ASSERT_TRUE(f.window->enterInto(form, name, values[i])) << name.toStdString() << " value " << i;
            Window entered(f.services);
            QString error;
            ASSERT_TRUE(entered.enter(name, values[i], &error)) << error.toStdString();
            EXPECT_EQ(form.text(name), entered.formState().text(name)) << name.toStdString() << " value " << i;
        }
    }
}

// Read from the form it opened with, a window reads as a whole read does, whatever its reactions
// changed; set back, it reads as it opened.
TEST(ToolWindowForm, ReadSinceTheOpeningFormAndSetBack) {
    Fixture f;
    EXPECT_EQ(f.window->formStateSince(f.opening), f.opening);
    QString error;
    for (const auto& [name, value] : {std::pair{u"有反应"_qs, u"abcd"_qs}, {u"多行"_qs, u"1\n2"_qs},
                                      {u"单选二"_qs, u"1"_qs}, {u"选择框"_qs, u"1"_qs}, {u"单行"_qs, u"x"_qs}}) {
        ASSERT_TRUE(f.window->enter(name, value, &error)) << error.toStdString();
        EXPECT_EQ(f.window->formStateSince(f.opening), f.window->formState()) << name.toStdString();
    }
    EXPECT_EQ(f.window->formState().text(u"计数标签"_qs), u"二"_qs);
    ASSERT_TRUE(f.window->resetTo(f.opening));
    EXPECT_EQ(f.window->formState(), f.opening);
    EXPECT_EQ(f.window->formStateSince(f.opening), f.opening);
}

} // namespace
