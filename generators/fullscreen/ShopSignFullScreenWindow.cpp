/*
 * Connects the form's buttons and hands form states to the ShopSignFullScreen tool. An event
 * filter on the generate button turns arrow keys into moves of that button and passes other events
 * on.
 */
#include "generators/fullscreen/ShopSignFullScreenWindow.h"

#include "ui/Fit.h"
#include "ui_ShopSignFullScreenWindow.h"

#include <QKeyEvent>

namespace vorlik::fullscreen {

ShopSignFullScreenWindow::ShopSignFullScreenWindow(Services& services, QWidget* parent)
    : ToolWindow(services, parent), ui(std::make_unique<Ui::ShopSignFullScreenWindow>()) {
    // Creates the widgets, so it has to run before anything below touches ui.
    ui->setupUi(this);
    fit::fitHeightToControls(this);
    connectGenerate(ui->生成店招全屏按钮3);
    connect(ui->清空店招全屏按钮1, &QPushButton::clicked, this, &ShopSignFullScreenWindow::clear);
    ui->生成店招全屏按钮3->installEventFilter(this);
    ui->页头背景图片编辑框1->setFocus();
}

// Defined here, where the included ui header makes the Ui class complete for unique_ptr to delete.
ShopSignFullScreenWindow::~ShopSignFullScreenWindow() = default;

std::optional<Outcome> ShopSignFullScreenWindow::generate(const FormState& state) {
    return m_tool.generate(state);
}

// The focused generate button can be nudged a pixel at a time with the arrow keys. The move lives
// only as long as the window: nothing is stored.
bool ShopSignFullScreenWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == ui->生成店招全屏按钮3 && event->type() == QEvent::KeyPress) {
        QPoint step;
        switch (static_cast<QKeyEvent*>(event)->key()) {
        case Qt::Key_Left: step = {-1, 0}; break;
        case Qt::Key_Up: step = {0, -1}; break;
        case Qt::Key_Right: step = {1, 0}; break;
        case Qt::Key_Down: step = {0, 1}; break;
        default: return ToolWindow::eventFilter(watched, event);
        }
        ui->生成店招全屏按钮3->move(ui->生成店招全屏按钮3->pos() + step);
        // Reports the key as handled, so the arrow does not also move the focus to a neighbouring
        // button.
        return true;
    }
    return ToolWindow::eventFilter(watched, event);
}

void ShopSignFullScreenWindow::clear() {
    ui->页头背景图片编辑框1->clear();
    ui->页头背景图片编辑框1->setFocus();
}

} // namespace vorlik::fullscreen
