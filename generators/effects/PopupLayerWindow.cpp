#include "generators/effects/PopupLayerWindow.h"

#include "ui/Behaviours.h"
#include "ui/Fit.h"
#include "ui_PopupLayerWindow.h"

namespace vorlik::effects {

PopupLayerWindow::PopupLayerWindow(Services& services, QWidget* parent)
    : ToolWindow(services, parent), ui(std::make_unique<Ui::PopupLayerWindow>()) {
    ui->setupUi(this);
    fit::keepLayoutSize(this); // the layout gives the inside size
    behaviour::selectAllOnClick(ui->弹出X轴编辑框);
    behaviour::selectAllOnClick(ui->弹出Y轴编辑框);
    connect(ui->弹出X轴编辑框, &QLineEdit::textChanged, this, [this](const QString& text) {
        ui->左右偏移标签->setText(PopupLayer::offsetLabel(text, QStringLiteral("左偏移"), QStringLiteral("右偏移")));
    });
    connect(ui->弹出Y轴编辑框, &QLineEdit::textChanged, this, [this](const QString& text) {
        ui->上下偏移标签->setText(PopupLayer::offsetLabel(text, QStringLiteral("上偏移"), QStringLiteral("下偏移")));
    });
    connectGenerate(ui->生成弹出层按钮1);
    connect(ui->清空弹出层按钮2, &QPushButton::clicked, this, &PopupLayerWindow::clear);
    ui->弹出层宽度编辑框->setFocus();
}

PopupLayerWindow::~PopupLayerWindow() = default;

std::optional<Outcome> PopupLayerWindow::generate(const FormState& state) {
    return m_tool.generate(state, services());
}

void PopupLayerWindow::clear() {
    ui->弹出层宽度编辑框->clear();
    ui->弹出层高度编辑框->clear();
    ui->触点图片编辑框1->clear();
    ui->弹出层内容编辑框1->clear();
    // Setting "0" over "0" changes nothing, so the labels are emptied here as well.
    ui->弹出X轴编辑框->setText(QStringLiteral("0"));
    ui->弹出Y轴编辑框->setText(QStringLiteral("0"));
    ui->左右偏移标签->clear();
    ui->上下偏移标签->clear();
    ui->弹出层宽度编辑框->setFocus();
}

} // namespace vorlik::effects
