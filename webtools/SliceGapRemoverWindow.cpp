#include "webtools/SliceGapRemoverWindow.h"

#include "ui/Fit.h"
#include "ui_SliceGapRemoverWindow.h"

namespace vorlik::webtools {

SliceGapRemoverWindow::SliceGapRemoverWindow(Services& services, QWidget* parent)
    : ToolWindow(services, parent), ui(std::make_unique<Ui::SliceGapRemoverWindow>()) {
    ui->setupUi(this);
    fit::fitHeightToControls(this);
    connectGenerate(ui->消除切片空隙按钮1);
    connect(ui->消除切片空隙按钮2, &QPushButton::clicked, this, &SliceGapRemoverWindow::clear);
    ui->切片内容编辑框->setFocus();
}

SliceGapRemoverWindow::~SliceGapRemoverWindow() = default;

std::optional<Outcome> SliceGapRemoverWindow::generate(const FormState& state) {
    return m_tool.generate(state);
}

void SliceGapRemoverWindow::clear() {
    ui->切片内容编辑框->clear();
    ui->切片内容编辑框->setFocus();
}

} // namespace vorlik::webtools
