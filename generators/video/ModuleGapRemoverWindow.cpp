#include "generators/video/ModuleGapRemoverWindow.h"

#include "framework/Services.h"
#include "framework/ui/Fit.h"
#include "ui_ModuleGapRemoverWindow.h"

namespace vorlik::video {

ModuleGapRemoverWindow::ModuleGapRemoverWindow(Services& services, QWidget* parent)
    : ToolWindow(services, parent), ui(std::make_unique<Ui::ModuleGapRemoverWindow>()) {
    ui->setupUi(this);
    fit::fitHeightToControls(this);
    connectAction(ui->点击生成按钮1, [this] { startGeneration(); });
    connect(ui->清除代码按钮2, &QPushButton::clicked, this, &ModuleGapRemoverWindow::clear);
    ui->宽度编辑框1->setFocus();
}

ModuleGapRemoverWindow::~ModuleGapRemoverWindow() = default;

std::optional<Outcome> ModuleGapRemoverWindow::generate(const FormState& state) {
    return m_tool.generate(state, services());
}

void ModuleGapRemoverWindow::startGeneration() {
    const FormState state = formState();
    if (auto refusal = m_tool.check(state)) {
        apply(*refusal);
        return;
    }
    // A slow or dead template server must not freeze the window; the button stays off meanwhile.
    runInBackground(
        [tool = m_tool, state, &services = services()] {
            return tool.fill(state, services.remoteText(ModuleGapRemover::kTemplatePath));
        },
        ui->点击生成按钮1);
}

void ModuleGapRemoverWindow::clear() {
    ui->宽度编辑框1->clear();
    ui->高度编辑框2->clear();
    ui->内容编辑框1->clear();
    ui->消除上间距->setText(QStringLiteral("0"));
    ui->消除下间距->setText(QStringLiteral("0"));
    ui->宽度编辑框1->setFocus();
}

} // namespace vorlik::video
