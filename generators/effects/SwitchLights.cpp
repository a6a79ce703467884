#include "generators/effects/SwitchLights.h"

#include "framework/Fetching.h"
#include "framework/Services.h"
#include "framework/Text.h"

#include <array>

namespace vorlik::effects {
namespace {

const QString kColour = QStringLiteral("开关颜色编辑框");
const QString kOpacity = QStringLiteral("开关颜色透明度编辑框");
const QString kSameWindow = QStringLiteral("本窗口单选框");

// A stem numbered 1 to 6 ("开关图片地址编辑框1" …), made once: a batch asks for the names row after row.
using Six = std::array<QString, 6>;
Six numbered(const QString& stem) {
    Six names;
    for (int k = 0; k < 6; ++k)
        names[size_t(k)] = stem + QString::number(k + 1);
    return names;
}

const QString& pictureBox(int i) {
    static const Six names = numbered(QStringLiteral("开关图片地址编辑框"));
    return names[size_t(i - 1)];
}
const QString& linkBox(int i) {
    static const Six names = numbered(QStringLiteral("开关链接地址编辑框"));
    return names[size_t(i - 1)];
}

} // namespace

const QList<SwitchLights::Layout>& SwitchLights::layouts() {
    static const QList<Layout> all = {
        {QStringLiteral("淘宝店铺950单选框"), QStringLiteral("说明：图片尺寸为310x245"),
         QStringLiteral("/ruanjian/1.9/tb_kaiguandeng950.txt"), false},
        {QStringLiteral("天猫店铺990单选框"), QStringLiteral("说明：图片尺寸为326x250"),
         QStringLiteral("/ruanjian/1.9/tm_kaiguandeng990.txt"), true},
        {QStringLiteral("天猫店铺790单选框"), QStringLiteral("说明：图片尺寸为260x200"),
         QStringLiteral("/ruanjian/1.9/tm_kaiguandeng790.txt"), true},
    };
    return all;
}

std::optional<SwitchLights::Layout> SwitchLights::selectedLayout(const FormState& form) {
    for (const Layout& layout : layouts())
        if (form.checked(layout.radio))
            return layout;
    return std::nullopt;
}

std::optional<Outcome> SwitchLights::check(const FormState& form) const {
    if (!selectedLayout(form)) {
        Outcome nothing; // no layout chosen: the click does nothing
        nothing.kind = Outcome::Kind::Refusal;
        return nothing;
    }
    if (form.text(kColour).isEmpty())
        return Outcome::refuse(QStringLiteral("请输入关灯颜色"), kColour);
    if (form.text(kOpacity).isEmpty())
        return Outcome::refuse(QStringLiteral("请输入透明度数值"), kOpacity);
    for (int i = 1; i <= 6; ++i) {
        if (form.text(pictureBox(i)).isEmpty())
            return Outcome::refuse(QStringLiteral("请输入图片地址") + QString::number(i), pictureBox(i));
        if (form.text(linkBox(i)).isEmpty())
            return Outcome::refuse(QStringLiteral("请输入链接地址") + QString::number(i), linkBox(i));
    }
    return std::nullopt;
}

QString SwitchLights::templatePath(const FormState& form) const {
    const auto layout = selectedLayout(form);
    return layout ? layout->path : QString();
}

Outcome SwitchLights::fill(const FormState& form, QString code, std::uint32_t seed) const {
    if (code.isEmpty())
        return Outcome::templateUnavailable();
    text::Lcg rng(seed);
    QStringList names;
    for (int i = 0; i < 6; ++i)
        names.append(text::randomClassName(kClassPrefix, rng));

    text::Words words = {{QStringLiteral("开灯颜色"), form.text(kColour)}, {QStringLiteral("透明度"), form.text(kOpacity)}};
    static const Six pictureWords = numbered(QStringLiteral("图片地址")), linkWords = numbered(QStringLiteral("链接地址")),
                     classWords = numbered(QStringLiteral("弹出CLASS"));
    for (int i = 1; i <= 6; ++i)
        words += {{pictureWords[size_t(i - 1)], form.text(pictureBox(i))},
                  {linkWords[size_t(i - 1)], form.text(linkBox(i))}};
    // The class names and the link target act on the template only: an address holding "_blank" (a
    // link's own query, say) comes out as typed.
    for (int i = 1; i <= 6; ++i)
        words.append({classWords[size_t(i - 1)], names[i - 1]});
    if (form.checked(kSameWindow))
        words.append({QStringLiteral("_blank"), QStringLiteral("_self")});
    code = text::fill(code, words);

    QString message = QStringLiteral("生成并复制成功！");
    if (selectedLayout(form)->tmall)
        message += QStringLiteral("\r\n注意：天猫店铺要发布后，开关灯才有效果哦！");
    return Outcome::deliver(code, message);
}

std::uint32_t SwitchLights::nextSeed(const Services& services) {
    return services.tickCount() + 7919u * m_draws++;
}

SwitchLights::Drawn SwitchLights::draw(const Services& services) {
    return {*this, nextSeed(services)};
}

Outcome SwitchLights::Drawn::run(const FormState& form, Services& services) const {
    return tool.fill(form, services.remoteText(tool.templatePath(form)), seed);
}

Outcome SwitchLights::generate(const FormState& form, Services& services) {
    return fetchNow(draw(services), form, services);
}

} // namespace vorlik::effects
