#include "webtools/SlicePathConverterWindow.h"

#include "ui/Behaviours.h"
#include "ui/Fit.h"
#include "ui_SlicePathConverterWindow.h"
#include "vorlik/BuildConfig.h"

namespace vorlik::webtools {

SlicePathConverterWindow::SlicePathConverterWindow(Services& services, QWidget* parent)
    : ToolWindow(services, parent), ui(std::make_unique<Ui::SlicePathConverterWindow>()) {
    ui->setupUi(this);
    fit::fitHeightToControls(this);
    behaviour::flashingLink(ui->一键上传详情超级链接框1,
                            QString::fromUtf8(config::kMakerSite) + QStringLiteral("/thread-30-1-1.html"));
    connectGenerate(ui->一键上传详情切片生成按钮);
    connect(ui->清空一键上传详情切片代按钮, &QPushButton::clicked, this, &SlicePathConverterWindow::clear);
    for (QRadioButton* radio : {ui->切片在桌面目录单选框1, ui->运行目录单选框1})
        connect(radio, &QRadioButton::clicked, ui->一键源切片代码编辑框4, qOverload<>(&QWidget::setFocus));
    ui->一键源切片代码编辑框4->setFocus();
}

SlicePathConverterWindow::~SlicePathConverterWindow() = default;

std::optional<Outcome> SlicePathConverterWindow::generate(const FormState& state) {
    return m_tool.generate(state);
}

void SlicePathConverterWindow::clear() {
    ui->一键源切片代码编辑框4->clear();
    ui->一键源切片代码编辑框4->setFocus();
}

} // namespace vorlik::webtools
