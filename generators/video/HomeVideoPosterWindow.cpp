/*
 * Drives the input form around a HomeVideoPoster: the constructor wires the buttons, and
 * generation hands the form state straight to m_tool. Clearing empties eight boxes and puts the
 * focus back on the poster width, ready for the next entry.
 */
#include "generators/video/HomeVideoPosterWindow.h"

#include "ui/Fit.h"
#include "platform/Desktop.h"
#include "ui_HomeVideoPosterWindow.h"
#include "vorlik/BuildConfig.h"

#include <QMouseEvent>

namespace vorlik::video {

HomeVideoPosterWindow::HomeVideoPosterWindow(Services& services, QWidget* parent)
    : ToolWindow(services, parent), ui(std::make_unique<Ui::HomeVideoPosterWindow>()) {
    ui->setupUi(this);
    fit::fitHeightToControls(this);
    connectGenerate(ui->生成视频代码按钮2);
    connect(ui->清除视频代码按钮1, &QPushButton::clicked, this, &HomeVideoPosterWindow::clear);
    connect(ui->点击上传视频按钮2, &QPushButton::clicked, this,
            [] { platform::openUrl(QString::fromUtf8(config::kVideoUploadSite)); });
    // Sends the box's events through eventFilter() first; without it a click would not empty the
    // box.
    ui->视频地址编辑框->installEventFilter(this);
    ui->视频海报宽度编辑框->setFocus();
}

// Defined here because unique_ptr needs the complete Ui type to delete it, and the header only
// forward-declares that type.
HomeVideoPosterWindow::~HomeVideoPosterWindow() = default;

std::optional<Outcome> HomeVideoPosterWindow::generate(const FormState& state) {
    return m_tool.generate(state);
}

bool HomeVideoPosterWindow::eventFilter(QObject* watched, QEvent* event) {
    // Video addresses are pasted whole: a click into the box always starts from an empty one.
    if (watched == ui->视频地址编辑框 && event->type() == QEvent::MouseButtonPress &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
        ui->视频地址编辑框->clear();
    // Clearing does not consume the press; the base class still decides what happens to it.
    return ToolWindow::eventFilter(watched, event);
}

void HomeVideoPosterWindow::clear() {
    for (QLineEdit* box : {ui->视频海报宽度编辑框, ui->视频海报高度编辑框, ui->视频宽度编辑框, ui->视频高度编辑框,
                           ui->视频顶部编辑框, ui->视频左边编辑框, ui->视频海报地址编辑框, ui->视频地址编辑框})
        box->clear();
    ui->视频海报宽度编辑框->setFocus();
}

} // namespace vorlik::video
