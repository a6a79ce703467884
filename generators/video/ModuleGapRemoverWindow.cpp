/*
 * Connects the gap form to ModuleGapRemover. The button takes the fetching route set up by
 * connectFetching(), while generate() obtains its result within the call through fetchNow().
 */
#include "generators/video/ModuleGapRemoverWindow.h"

#include "framework/Services.h"
#include "ui/Fit.h"
#include "ui_ModuleGapRemoverWindow.h"

namespace vorlik::video {

ModuleGapRemoverWindow::ModuleGapRemoverWindow(Services& services, QWidget* parent)
    : ToolWindow(services, parent), ui(std::make_unique<Ui::ModuleGapRemoverWindow>()) {
    ui->setupUi(this);
    fit::fitHeightToControls(this);
    // A slow or dead template server must not freeze the window; the button stays off meanwhile.
    connectFetching(ui->点击生成按钮1, m_tool);
    connect(ui->清除代码按钮2, &QPushButton::clicked, this, &ModuleGapRemoverWindow::clear);
    ui->宽度编辑框1->setFocus();
}

ModuleGapRemoverWindow::~ModuleGapRemoverWindow() = default;

std::optional<Outcome> ModuleGapRemoverWindow::generate(const FormState& state) {
    return fetchNow(m_tool, state);
}

void ModuleGapRemoverWindow::clear() {
    ui->宽度编辑框1->clear();
    ui->高度编辑框2->clear();
    ui->内容编辑框1->clear();
    // Zero rather than empty: check() has no prompt for a missing gap, and a bottom gap of 0
    // leaves the inner height equal to the full height.
    ui->消除上间距->setText(QStringLiteral("0"));
    ui->消除下间距->setText(QStringLiteral("0"));
    ui->宽度编辑框1->setFocus();
}

} // namespace vorlik::video
