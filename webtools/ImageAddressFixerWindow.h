#pragma once

#include "ui/ToolWindow.h"
#include "webtools/ImageAddressFixer.h"

#include <memory>

namespace Ui {
class ImageAddressFixerWindow;
}

namespace vorlik::webtools {

class ImageAddressFixerWindow : public ToolWindow {
    Q_OBJECT
public:
    explicit ImageAddressFixerWindow(Services& services, QWidget* parent = nullptr);
    ~ImageAddressFixerWindow() override;

    std::optional<Outcome> generate(const FormState& state) override;

private:
    void clear();

    std::unique_ptr<Ui::ImageAddressFixerWindow> ui;
    ImageAddressFixer m_tool;
};

} // namespace vorlik::webtools
