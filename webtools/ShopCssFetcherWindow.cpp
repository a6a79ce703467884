#include "webtools/ShopCssFetcherWindow.h"

#include "framework/ui/Behaviours.h"
#include "framework/ui/Fit.h"
#include "ui_ShopCssFetcherWindow.h"

namespace vorlik::webtools {

ShopCssFetcherWindow::ShopCssFetcherWindow(Services& services, QWidget* parent)
    : ToolWindow(services, parent), ui(std::make_unique<Ui::ShopCssFetcherWindow>()) {
    ui->setupUi(this);
    fit::fitHeightToControls(this);
    behaviour::selectAllOnClick(ui->获取CSS店铺地址1);
    connectAction(ui->获取店铺CSS按钮1, [this] { start(); });
    ui->获取CSS店铺地址1->setFocus();
}

ShopCssFetcherWindow::~ShopCssFetcherWindow() = default;

std::optional<Outcome> ShopCssFetcherWindow::generate(const FormState& state) {
    return m_tool.fetch(state, services());
}

void ShopCssFetcherWindow::start() {
    const FormState state = formState();
    if (auto refusal = m_tool.check(state)) {
        apply(*refusal);
        return;
    }
    runInBackground([tool = m_tool, state, &services = services()] { return tool.fetch(state, services); },
                    ui->获取店铺CSS按钮1);
}

} // namespace vorlik::webtools
