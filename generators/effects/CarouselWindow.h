#pragma once

#include "ui/ToolWindow.h"
#include "generators/effects/Carousel.h"

#include <memory>

class QPushButton;

namespace Ui {
class CarouselWindow;
}

namespace vorlik::effects {

class CarouselWindow : public ToolWindow {
    Q_OBJECT
public:
    // `dataDir` holds 数据保存/lunbo1.ini; the program's folder unless a test gives another.
    explicit CarouselWindow(Services& services, QWidget* parent = nullptr);
    CarouselWindow(Services& services, const QString& dataDir, QWidget* parent = nullptr);
    ~CarouselWindow() override;

    std::optional<Outcome> generate(const FormState& state) override;

private:
    void switchFixedLayer(bool on);
    void clear();
    // Applies a save or load outcome; a caption it sets stands for three seconds.
    void applyDataOutcome(const Outcome& outcome, QPushButton* button, const QString& caption);

    std::unique_ptr<Ui::CarouselWindow> ui;
    Carousel m_tool;
    QString m_dataDir;
};

} // namespace vorlik::effects
