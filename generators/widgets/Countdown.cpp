#include "generators/widgets/Countdown.h"

#include "framework/Templates.h"
#include "framework/Text.h"

#include <QDate>

namespace vorlik::widgets {
namespace {

const QString kYear = QStringLiteral("年编辑框");
const QString kMonth = QStringLiteral("月编辑框");
const QString kDay = QStringLiteral("日编辑框");
const QString kHour = QStringLiteral("时编辑框");
const QString kMinute = QStringLiteral("分编辑框");
const QString kSecond = QStringLiteral("秒编辑框");
const QString kPicture = QStringLiteral("倒计时背景图片编辑框1");
const QString kEndText = QStringLiteral("倒计时结束显示编辑框1");

// A field that is a whole number written in ASCII digits (leading zeros allowed, nothing else);
// -1 otherwise. The widget script reads the end time as plain digits.
int wholeNumber(const QString& text) {
    if (text.isEmpty() || text.size() > 4)
        return -1;
    int value = 0;
    for (const QChar c : text) {
        if (c < u'0' || c > u'9')
            return -1;
        value = value * 10 + (c.unicode() - u'0');
    }
    return value;
}

} // namespace

QDateTime Countdown::defaultEnd(const QDateTime& now) {
    const QTime endOfDay(23, 59, 59);
    QDateTime end(QDate(now.date().year(), 11, 11), endOfDay, now.timeSpec());
    if (end < now)
        end = QDateTime(QDate(now.date().year() + 1, 11, 11), endOfDay, now.timeSpec());
    return end;
}

std::optional<Outcome> Countdown::checkDate(const FormState& form) {
    const int year = wholeNumber(form.text(kYear));
    if (year < 1000)
        return Outcome::refuse(QStringLiteral("年份不正确：请输入四位数字的年份，例如 2027"), kYear);
    const int month = wholeNumber(form.text(kMonth));
    if (month < 1 || month > 12)
        return Outcome::refuse(QStringLiteral("月份不正确：请输入 1 到 12 之间的数字"), kMonth);
    const int day = wholeNumber(form.text(kDay));
    const int daysInMonth = QDate(year, month, 1).daysInMonth();
    if (day < 1 || day > daysInMonth)
        return Outcome::refuse(QStringLiteral("日期不正确：%1年%2月只有 %3 天，请输入 1 到 %3 之间的数字")
                                   .arg(year)
                                   .arg(month)
                                   .arg(daysInMonth),
                               kDay);
    const int hour = wholeNumber(form.text(kHour));
    if (hour < 0 || hour > 23)
        return Outcome::refuse(QStringLiteral("小时不正确：请输入 0 到 23 之间的数字"), kHour);
    const int minute = wholeNumber(form.text(kMinute));
    if (minute < 0 || minute > 59)
        return Outcome::refuse(QStringLiteral("分钟不正确：请输入 0 到 59 之间的数字"), kMinute);
    const int second = wholeNumber(form.text(kSecond));
    if (second < 0 || second > 59)
        return Outcome::refuse(QStringLiteral("秒钟不正确：请输入 0 到 59 之间的数字"), kSecond);
    return std::nullopt;
}

Outcome Countdown::generate(const FormState& form) const {
    static const std::pair<QString, QString> kRequired[] = {
        {kYear, QStringLiteral("请输入年份")},        {kMonth, QStringLiteral("请输入月份")},
        {kDay, QStringLiteral("请输入天数")},         {kHour, QStringLiteral("请输入小时")},
        {kMinute, QStringLiteral("请输入分钟")},      {kSecond, QStringLiteral("请输入秒钟")},
        {kPicture, QStringLiteral("请输入背景图片")},
    };
    for (const auto& [field, prompt] : kRequired)
        if (form.text(field).isEmpty())
            return Outcome::refuse(prompt, field);
    if (auto refusal = checkDate(form))
        return *refusal;

    // The six one-character words occur only in the end time; the picture and the end text go in
    // after them, so the same characters inside those two stay as typed.
    const QString code = text::fill(templates::load(QStringLiteral("daojishi.txt")),
                                    {{QStringLiteral("年"), form.text(kYear)},
                                     {QStringLiteral("月"), form.text(kMonth)},
                                     {QStringLiteral("日"), form.text(kDay)},
                                     {QStringLiteral("时"), form.text(kHour)},
                                     {QStringLiteral("分"), form.text(kMinute)},
                                     {QStringLiteral("秒"), form.text(kSecond)},
                                     {QStringLiteral("背景图片"), form.text(kPicture)},
                                     {QStringLiteral("结束显示的内容"), form.text(kEndText)}});
    return Outcome::deliver(code, QStringLiteral("生成倒计时代码成功！快CTRL+V粘贴到店铺吧！"));
}

} // namespace vorlik::widgets
