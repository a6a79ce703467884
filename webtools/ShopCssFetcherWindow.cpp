#include "webtools/ShopCssFetcherWindow.h"

#include "ui/Behaviours.h"
#include "ui/Fit.h"
#include "ui_ShopCssFetcherWindow.h"

namespace vorlik::webtools {

ShopCssFetcherWindow::ShopCssFetcherWindow(Services& services, QWidget* parent)
    : ToolWindow(services, parent), ui(std::make_unique<Ui::ShopCssFetcherWindow>()) {
    ui->setupUi(this);
    fit::fitHeightToControls(this);
    behaviour::selectAllOnClick(ui->获取CSS店铺地址1);
    connectFetching(ui->获取店铺CSS按钮1, m_tool);
    ui->获取CSS店铺地址1->setFocus();
}

ShopCssFetcherWindow::~ShopCssFetcherWindow() = default;

std::optional<Outcome> ShopCssFetcherWindow::generate(const FormState& state) {
    return fetchNow(m_tool, state);
}

} // namespace vorlik::webtools
