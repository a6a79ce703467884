#pragma once

#include "ui/ToolWindow.h"
#include "webtools/ShopCssFetcher.h"

#include <memory>

namespace Ui {
class ShopCssFetcherWindow;
}

namespace vorlik::webtools {

class ShopCssFetcherWindow : public ToolWindow {
    Q_OBJECT
public:
    explicit ShopCssFetcherWindow(Services& services, QWidget* parent = nullptr);
    ~ShopCssFetcherWindow() override;

    std::optional<Outcome> generate(const FormState& state) override;

private:
    std::unique_ptr<Ui::ShopCssFetcherWindow> ui;
    ShopCssFetcher m_tool;
};

} // namespace vorlik::webtools
