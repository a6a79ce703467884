#include "generators/widgets/WangwangChatWindow.h"

#include "ui/Behaviours.h"
#include "generators/widgets/SamplePictures.h"
#include "ui/Fit.h"
#include "ui_WangwangChatWindow.h"

namespace vorlik::widgets {

WangwangChatWindow::WangwangChatWindow(Services& services, QWidget* parent)
    : ToolWindow(services, parent), ui(std::make_unique<Ui::WangwangChatWindow>()) {
    ui->setupUi(this);
    fit::fitHeightToControls(this);

    const QColor online(0x1e, 0x88, 0xe5), offline(0x9e, 0x9e, 0x9e);
    ui->图片框4->setPixmap(samples::buttonFace({68, 21}, online, QStringLiteral("和我联系")));
    ui->图片框6->setPixmap(samples::buttonFace({68, 21}, offline, QStringLiteral("给我留言")));
    ui->图片框8->setPixmap(samples::buttonFace({77, 21}, online.darker(115), QStringLiteral("手机在线")));
    ui->图片框5->setPixmap(samples::badge(21, online));
    ui->图片框7->setPixmap(samples::badge(21, offline));
    ui->图片框9->setPixmap(samples::badge(19, online.darker(115)));

    behaviour::selectAllOnClick(ui->阿里旺旺账号编辑框1);
    // The style only matters at generation; picking one sends the seller back to the account.
    for (QRadioButton* style : {ui->在线旺旺风格单选框1, ui->在线旺旺风格单选框2})
        connect(style, &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                ui->阿里旺旺账号编辑框1->setFocus();
        });
    connectGenerate(ui->生成在线旺旺按钮1);
    ui->阿里旺旺账号编辑框1->setFocus();
}

WangwangChatWindow::~WangwangChatWindow() = default;

std::optional<Outcome> WangwangChatWindow::generate(const FormState& state) {
    return m_tool.generate(state);
}

} // namespace vorlik::widgets
