/*
 * Checks the countdown snippet generator at two levels. Plain tests call defaultEnd() and
 * generate() directly with times and forms, while the window tests type into the named boxes,
 * click the buttons and read back messages, focus and clipboard. dateForm() feeds the direct date
 * check, and expectedCode() builds the whole snippet that the clipboard is compared with. The
 * fixture's clock has to be set before open(), since the date boxes are already filled once the
 * window is up.
 */
#include "generators/widgets/Countdown.h"
#include "common/WindowFixture.h"
#include "generators/widgets/CountdownWindow.h"

#include "vorlik/BuildConfig.h"

using namespace vorlik;
using widgets::Countdown;

namespace {

const QString kEndText = u"倒计时结束显示编辑框1"_qs;
const QString kHint = u"倒计时结束显示的内容(没有则无需填写)"_qs;
const QString kDone = u"生成倒计时代码成功！快CTRL+V粘贴到店铺吧！"_qs;

// The comparison is exact, so indentation and \r\n count. endText stands on its own line behind
// twelve spaces; when it is empty, that line remains with the spaces alone. Adjacent literals join
// into one string, so the _qs after the last literal of a group covers the whole group.
QString expectedCode(const QString& endTime, const QString& picture, const QString& endText) {
    return u"<div style=\"width:250px; height:30px; background:url("_qs + picture +
           u") no-repeat\">\r\n"
           "<div class=\"J_TWidget\" data-widget-type=\"Countdown\" data-widget-config=\"{'endTime':'"_qs +
           endTime +
           u"','interval':1000,'timeRunCls':'.ks-countdown-run','timeUnitCls':{'d':'.ks-d','h':'.ks-h','m':'.ks-m',"
           "'s':'.ks-s'},'minDigit':2,'timeEndCls':'.ks-countdown-end'}\">\r\n"
           "            <div class=\"ks-countdown-run\" style=\"color:#000000;font-family:microsoft yahei;"
           "font-weight:bold;font-size:24px; line-height:30px;\">\r\n"
           "            <span class=\"ks-d\" style=\" width:48px; height:24px;float:left; "
           "margin-right:24px; white-space:nowrap;\">00</span>\r\n"
           "            <span class=\"ks-h\" style=\" width:24px; height:24px;float:left; "
           "margin-right:32px;\">00</span>\r\n"
           "            <span class=\"ks-m\" style=\" width:24px; height:24px;float:left; "
           "margin-right:32px;\">00</span>\r\n"
           "            <span class=\"ks-s\" style=\" width:24px; height:24px;float:left; "
           "margin-right:32px;\">00</span>\r\n"
           "            </div>\r\n"
           "            <div class=\"ks-countdown-end\">\r\n"
           "            "_qs +
           endText +
           u"\r\n"
           "            </div>\r\n"
           "         </div></div>"_qs;
}

// The end is 23:59:59 on 11 November of the current year as long as that moment has not passed. At
// 23:59:59 itself the answer is still 2026; one second later, at 00:00 on the 12th, it becomes
// 2027.
TEST(CountdownDefaultEnd, IsTheComingElevenNovemberNeverAMomentPast) {
    const struct {
        QDateTime now;
        int year;
    } cases[] = {
        {QDateTime(QDate(2026, 1, 1), QTime(0, 0)), 2026},
        {QDateTime(QDate(2026, 11, 11), QTime(23, 59, 58)), 2026},
        {QDateTime(QDate(2026, 11, 11), QTime(23, 59, 59)), 2026},
        {QDateTime(QDate(2026, 11, 12), QTime(0, 0)), 2027},
        {QDateTime(QDate(2026, 12, 13), QTime(18, 0)), 2027},
    };
    for (const auto& c : cases) {
        const QDateTime end = Countdown::defaultEnd(c.now);
        EXPECT_EQ(end, QDateTime(QDate(c.year, 11, 11), QTime(23, 59, 59))) << c.now.toString().toStdString();
        EXPECT_GE(end, c.now);
    }
}

// Fills the picture as well, so that an empty picture is not the reason for a refusal. The end
// text is left unset because it is optional.
FormState dateForm(const QString& y, const QString& mo, const QString& d, const QString& h, const QString& mi,
                   const QString& s) {
    FormState form;
    form.setText(u"年编辑框"_qs, y);
    form.setText(u"月编辑框"_qs, mo);
    form.setText(u"日编辑框"_qs, d);
    form.setText(u"时编辑框"_qs, h);
    form.setText(u"分编辑框"_qs, mi);
    form.setText(u"秒编辑框"_qs, s);
    form.setText(u"倒计时背景图片编辑框1"_qs, u"http://p/x.png"_qs);
    return form;
}

// A leading space, a minus sign and Chinese numerals are refused, while one-digit and zero-padded
// values both pass. A real moment in the past is accepted. The day is judged against month and
// year: 29 February passes for 2028 but not for 2027, where the message states 28 days.
TEST(CountdownDateCheck, RefusesMomentsThatDoNotExistNamingTheField) {
    const struct {
        QStringList fields; // year, month, day, hour, minute, second
        QString focus;      // empty: accepted
        QString messageStart;
    } cases[] = {
        {{u"2027"_qs, u"11"_qs, u"11"_qs, u"23"_qs, u"59"_qs, u"59"_qs}, {}, {}},
        {{u"2027"_qs, u"1"_qs, u"5"_qs, u"0"_qs, u"0"_qs, u"0"_qs}, {}, {}},
        {{u"2028"_qs, u"02"_qs, u"29"_qs, u"00"_qs, u"00"_qs, u"00"_qs}, {}, {}}, // leap year
        {{u"2015"_qs, u"11"_qs, u"11"_qs, u"23"_qs, u"59"_qs, u"59"_qs}, {}, {}}, // past, but real
        {{u"2027"_qs, u"13"_qs, u"1"_qs, u"0"_qs, u"0"_qs, u"0"_qs}, u"月编辑框"_qs, u"月份不正确"_qs},
        {{u"2027"_qs, u"0"_qs, u"1"_qs, u"0"_qs, u"0"_qs, u"0"_qs}, u"月编辑框"_qs, u"月份不正确"_qs},
        {{u"2027"_qs, u"2"_qs, u"31"_qs, u"0"_qs, u"0"_qs, u"0"_qs},
         u"日编辑框"_qs,
         u"日期不正确：2027年2月只有 28 天"_qs},
        {{u"2027"_qs, u"2"_qs, u"29"_qs, u"0"_qs, u"0"_qs, u"0"_qs},
         u"日编辑框"_qs,
         u"日期不正确：2027年2月只有 28 天"_qs},
        {{u"2027"_qs, u"4"_qs, u"31"_qs, u"0"_qs, u"0"_qs, u"0"_qs},
         u"日编辑框"_qs,
         u"日期不正确：2027年4月只有 30 天"_qs},
        {{u"2027"_qs, u"4"_qs, u"0"_qs, u"0"_qs, u"0"_qs, u"0"_qs}, u"日编辑框"_qs, u"日期不正确"_qs},
        {{u"2027"_qs, u"11"_qs, u"11"_qs, u"24"_qs, u"0"_qs, u"0"_qs}, u"时编辑框"_qs, u"小时不正确"_qs},
        {{u"2027"_qs, u"11"_qs, u"11"_qs, u"23"_qs, u"60"_qs, u"0"_qs}, u"分编辑框"_qs, u"分钟不正确"_qs},
        {{u"2027"_qs, u"11"_qs, u"11"_qs, u"23"_qs, u"59"_qs, u"60"_qs}, u"秒编辑框"_qs, u"秒钟不正确"_qs},
        {{u"15"_qs, u"11"_qs, u"11"_qs, u"23"_qs, u"59"_qs, u"59"_qs}, u"年编辑框"_qs, u"年份不正确"_qs},
        {{u"2027"_qs, u"十一"_qs, u"11"_qs, u"23"_qs, u"59"_qs, u"59"_qs}, u"月编辑框"_qs, u"月份不正确"_qs},
        {{u"2027"_qs, u" 11"_qs, u"11"_qs, u"23"_qs, u"59"_qs, u"59"_qs}, u"月编辑框"_qs, u"月份不正确"_qs},
        {{u"2027"_qs, u"11"_qs, u"-1"_qs, u"23"_qs, u"59"_qs, u"59"_qs}, u"日编辑框"_qs, u"日期不正确"_qs},
    };
    for (const auto& c : cases) {
        const FormState form = dateForm(c.fields[0], c.fields[1], c.fields[2], c.fields[3], c.fields[4], c.fields[5]);
        const Outcome outcome = Countdown().generate(form);
        const std::string label = c.fields.join(u'/').toStdString();
        // An accepted row has no field to name, so the checks further down apply to refusals only.
        if (c.focus.isEmpty()) {
            EXPECT_FALSE(outcome.refused()) << label;
            continue;
        }
        ASSERT_TRUE(outcome.refused()) << label;
        EXPECT_EQ(outcome.focus, c.focus) << label;
        EXPECT_TRUE(outcome.messages.first().text.startsWith(c.messageStart))
            << label << " " << outcome.messages.first().text.toStdString();
        EXPECT_FALSE(outcome.clipboard) << label;
    }
}

using CountdownWindowTest = vorlik::testing::WindowFixture<widgets::CountdownWindow>;

// At 18:00 on 13 December 2026 that year's 11 November is over, so the boxes start at 2027-11-11
// 23:59:59. The user can generate at once, because date, time and picture have defaults and the
// end text may stay empty.
TEST_F(CountdownWindowTest, FreshWindowCountsDownToTheComingSale) {
    services.clock = QDateTime(QDate(2026, 12, 13), QTime(18, 0));
    open();
    EXPECT_TRUE(focused(u"年编辑框"_qs));
    EXPECT_EQ(text(u"年编辑框"_qs), u"2027"_qs);
    EXPECT_TRUE(control<QPlainTextEdit>(kEndText)->toPlainText().isEmpty());
    EXPECT_EQ(control<QPlainTextEdit>(kEndText)->placeholderText(), kHint);

    click(u"生成倒计时代码按钮2"_qs);
    EXPECT_EQ(messages.texts(), QStringList{kDone});
    // The end block is empty: the hint the box shows never reaches the snippet.
    const QString picture = QString::fromUtf8(config::kPictureServer) + u"/imgextra/i2/vorlik/daojishi_250x30.png";
    EXPECT_EQ(clipboard(), expectedCode(u"2027-11-11 23:59:59"_qs, picture, QString()));
}

// The picture and end text contain the characters 年月日 themselves, so a generator that replaced
// such characters after inserting these texts would corrupt them. Month 1 and day 5 go in without
// padding, as 2027-1-5; the untouched time boxes give the default 23:59:59.
TEST_F(CountdownWindowTest, FieldsGoInAsTypedAndTheirCharactersInPictureAndEndTextStay) {
    open();
    setText(u"月编辑框"_qs, u"1"_qs);
    setText(u"日编辑框"_qs, u"5"_qs);
    setText(u"年编辑框"_qs, u"2027"_qs);
    setText(u"倒计时背景图片编辑框1"_qs, u"http://p/年月日.png"_qs);
    setText(kEndText, u"<b>活动已结束 年月日时分秒</b>"_qs);
    click(u"生成倒计时代码按钮2"_qs);
    EXPECT_EQ(clipboard(),
              expectedCode(u"2027-1-5 23:59:59"_qs, u"http://p/年月日.png"_qs, u"<b>活动已结束 年月日时分秒</b>"_qs));
    // A second generation starts again from the clean template.
    QGuiApplication::clipboard()->setText(kBefore);
    // The clipboard was reset just before, so the comparison that follows sees a new copy and not
    // the first one.
    click(u"生成倒计时代码按钮2"_qs);
    EXPECT_EQ(clipboard(),
              expectedCode(u"2027-1-5 23:59:59"_qs, u"http://p/年月日.png"_qs, u"<b>活动已结束 年月日时分秒</b>"_qs));
}

// Each round clicks generate, expects the prompt of the first empty box and fills only that box,
// so the next round must stop one box further. Once the year holds 2027, for example, the prompt
// moves on to the month.
TEST_F(CountdownWindowTest, EmptyFieldsStopInOrderWithTheirPrompts) {
    open();
    const std::pair<QString, QString> chain[] = {
        {u"年编辑框"_qs, u"请输入年份"_qs},
        {u"月编辑框"_qs, u"请输入月份"_qs},
        {u"日编辑框"_qs, u"请输入天数"_qs},
        {u"时编辑框"_qs, u"请输入小时"_qs},
        {u"分编辑框"_qs, u"请输入分钟"_qs},
        {u"秒编辑框"_qs, u"请输入秒钟"_qs},
        {u"倒计时背景图片编辑框1"_qs, u"请输入背景图片"_qs},
    };
    click(u"清除倒计时代码按钮1"_qs);
    EXPECT_TRUE(focused(u"年编辑框"_qs));
    // The values run in the same order as chain, entry i belonging to field i; a change to one
    // needs the same change in the other.
    const QString values[] = {u"2027"_qs, u"11"_qs, u"11"_qs, u"23"_qs, u"59"_qs, u"59"_qs, u"http://p/b.png"_qs};
    int i = 0;
    for (const auto& [field, prompt] : chain) {
        messages.messages.clear();
        click(u"生成倒计时代码按钮2"_qs);
        EXPECT_EQ(messages.texts(), QStringList{prompt});
        EXPECT_TRUE(focused(field)) << field.toStdString();
        EXPECT_EQ(clipboard(), kBefore);
        setText(field, values[i++]);
    }
    messages.messages.clear();
    click(u"生成倒计时代码按钮2"_qs);
    EXPECT_EQ(messages.texts(), QStringList{kDone});
}

// A hint kept as real text and swapped in or out on focus changes could wipe what the user typed;
// the typed text has to survive both leaving and entering.
TEST_F(CountdownWindowTest, EndTextTypedStaysWhenTheBoxIsLeftAndEntered) {
    open();
    auto* box = control<QPlainTextEdit>(kEndText);
    box->setFocus();
    QTest::keyClicks(box, "<b>sold out</b>");
    control<QLineEdit>(u"年编辑框"_qs)->setFocus();
    box->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(box->toPlainText(), u"<b>sold out</b>"_qs);
    click(u"生成倒计时代码按钮2"_qs);
    EXPECT_TRUE(clipboard().contains(u"\r\n            <b>sold out</b>\r\n"_qs));
}

// Runs the date check through the window: month 2 is valid by itself, so the focus goes to the day
// box, where 31 exceeds the 28 days of February 2027.
TEST_F(CountdownWindowTest, ImpossibleDateIsRefusedInTheWindowWithFocusOnTheField) {
    open();
    setText(u"年编辑框"_qs, u"2027"_qs);
    setText(u"月编辑框"_qs, u"2"_qs);
    setText(u"日编辑框"_qs, u"31"_qs);
    click(u"生成倒计时代码按钮2"_qs);
    ASSERT_EQ(messages.messages.size(), 1);
    EXPECT_TRUE(messages.last().startsWith(u"日期不正确"_qs));
    EXPECT_TRUE(focused(u"日编辑框"_qs));
    EXPECT_EQ(clipboard(), kBefore);
}

} // namespace
