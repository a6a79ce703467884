#pragma once

#include "ui/ToolWindow.h"
#include "generators/widgets/QrFavourites.h"

#include <memory>

namespace Ui {
class QrFavouritesWindow;
}

namespace vorlik::widgets {

class QrFavouritesWindow : public ToolWindow {
    Q_OBJECT
public:
    explicit QrFavouritesWindow(Services& services, QWidget* parent = nullptr);
    ~QrFavouritesWindow() override;

    // The shop favourite link, the first of the four copy buttons.
    std::optional<Outcome> generate(const FormState& state) override;

private:
    void switchMarket(bool tmall);

    std::unique_ptr<Ui::QrFavouritesWindow> ui;
};

} // namespace vorlik::widgets
