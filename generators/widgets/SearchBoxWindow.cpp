#include "generators/widgets/SearchBoxWindow.h"

#include "framework/Services.h"
#include "ui/Fit.h"
#include "ui_SearchBoxWindow.h"

#include <utility>

namespace vorlik::widgets {

const QString SearchBoxWindow::kPictureLoading = QStringLiteral("正在加载图片…");
const QString SearchBoxWindow::kPictureFailed = QStringLiteral("图片加载失败");

SearchBoxWindow::SearchBoxWindow(Services& services, QWidget* parent)
    : ToolWindow(services, parent), ui(std::make_unique<Ui::SearchBoxWindow>()),
      // The bar picture is read with the plain GET routine, as the shop pages are.
      m_picture([&services](const QString& address) { return services.httpGet(address); }) {
    ui->setupUi(this);
    fit::fitHeightToControls(this);

    connect(ui->搜索框整体宽度编辑框, &QLineEdit::textChanged, this, &SearchBoxWindow::recomputeButtonWidth);
    connect(ui->输入框宽度编辑框, &QLineEdit::textChanged, this, &SearchBoxWindow::recomputeButtonWidth);
    connect(ui->字体缩进编辑框, &QLineEdit::textChanged, this, &SearchBoxWindow::recomputeButtonWidth);
    connect(ui->搜索框整体高度编辑框, &QLineEdit::textChanged, this, [this](const QString& height) {
        ui->输入框高度编辑框->setText(height);
        ui->按钮高度编辑框->setText(ui->输入框高度编辑框->text());
    });
    connect(ui->搜索框图片编辑框, &QLineEdit::textChanged, this, &SearchBoxWindow::pictureChanged);
    connect(&m_picture, &PictureLoader::stateChanged, this, &SearchBoxWindow::showPicture);
    // Only a Taobao shop's page is read; the window stays usable meanwhile, the button off.
    connectFetching(ui->生成搜索框按钮, m_tool);
    connect(ui->生成搜索框按钮1, &QPushButton::clicked, this, &SearchBoxWindow::reset);
    ui->搜索框整体宽度编辑框->setFocus();
}

SearchBoxWindow::~SearchBoxWindow() = default;

std::optional<Outcome> SearchBoxWindow::generate(const FormState& state) {
    return fetchNow(m_tool, state);
}

void SearchBoxWindow::showEvent(QShowEvent* event) {
    ToolWindow::showEvent(event);
    if (std::exchange(m_pictureStale, false))
        m_picture.load(ui->搜索框图片编辑框->text());
}

void SearchBoxWindow::recomputeButtonWidth() {
    if (const auto width = SearchBox::buttonWidth(ui->搜索框整体宽度编辑框->text(), ui->输入框宽度编辑框->text()))
        ui->按钮宽度编辑框->setText(*width);
}

void SearchBoxWindow::pictureChanged(const QString& address) {
    // Loaded at every keystroke, off the UI thread; a window that is not shown (the command line
    // drives one) has no preview to show and no reason to reach the picture host.
    if (isVisible())
        m_picture.load(address);
    else
        m_pictureStale = true;
}

void SearchBoxWindow::showPicture(PictureLoader::State state) {
    QLabel* const box = ui->搜索条图片框1;
    switch (state) {
    case PictureLoader::State::Empty:
        box->clear();
        break;
    case PictureLoader::State::Loading:
        box->setText(kPictureLoading);
        break;
    case PictureLoader::State::Failed:
        box->setText(kPictureFailed);
        break;
    case PictureLoader::State::Loaded: {
        // A bar wider than the box is shown whole, scaled down.
        QPixmap picture = QPixmap::fromImage(m_picture.picture());
        if (picture.width() > box->width() || picture.height() > box->height())
            picture = picture.scaled(box->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
        box->setPixmap(picture);
        break;
    }
    }
}

void SearchBoxWindow::reset() {
    // In this order, each change running its reactions as typing does: the button width becomes 0
    // minus the old input width until the widths are typed again.
    ui->搜索框整体宽度编辑框->setText(QString());
    ui->搜索框整体高度编辑框->setText(QString());
    ui->搜索店铺地址编辑框->setText(QString());
    ui->搜索框图片编辑框->setText(QString());
    ui->输入框宽度编辑框->setText(QString());
    ui->预设关键词编辑框->setText(QString());
    ui->字体颜色编辑框->setText(QStringLiteral("#000000"));
    ui->字体大小编辑框->setText(QStringLiteral("13"));
    ui->字体缩进编辑框->setText(QStringLiteral("5"));
    ui->搜索框整体宽度编辑框->setFocus();
}

} // namespace vorlik::widgets
