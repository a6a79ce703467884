#include "webtools/SliceLinksWindow.h"

#include "ui/Fit.h"
#include "ui_SliceLinksWindow.h"

#include <QEvent>

namespace vorlik::webtools {

SliceLinksWindow::SliceLinksWindow(Services& services, QWidget* parent)
    : ToolWindow(services, parent), ui(std::make_unique<Ui::SliceLinksWindow>()) {
    ui->setupUi(this);
    fit::fitHeightToControls(this);
    connectGenerate(ui->切片加链接按钮1);
    connect(ui->切片加链接清空按钮, &QPushButton::clicked, this, &SliceLinksWindow::clear);
    ui->切片源代码编辑框->viewport()->setMouseTracking(true);
    ui->切片源代码编辑框->viewport()->installEventFilter(this);
    ui->切片源代码编辑框->setFocus();
}

SliceLinksWindow::~SliceLinksWindow() = default;

std::optional<Outcome> SliceLinksWindow::generate(const FormState& state) {
    return m_tool.generate(state);
}

void SliceLinksWindow::clear() {
    ui->切片源代码编辑框->clear();
    ui->切片源代码编辑框->setFocus();
}

bool SliceLinksWindow::eventFilter(QObject* watched, QEvent* event) {
    QPlainTextEdit* box = ui->切片源代码编辑框;
    if (watched == box->viewport()) {
        switch (event->type()) {
        case QEvent::MouseMove:
            // The hint says how to empty the box, so it only shows while there is something to empty.
            if (!box->toPlainText().isEmpty() && ui->标签1->isHidden()) {
                ui->标签1->setText(QStringLiteral("双击可清空"));
                ui->标签1->show();
            }
            break;
        case QEvent::Leave:
            ui->标签1->hide();
            break;
        case QEvent::MouseButtonDblClick:
            box->clear(); // the focus stays where it is
            ui->标签1->hide();
            return true;
        default:
            break;
        }
    }
    return ToolWindow::eventFilter(watched, event);
}

} // namespace vorlik::webtools
