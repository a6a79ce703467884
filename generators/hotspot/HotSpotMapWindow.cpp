#include "generators/hotspot/HotSpotMapWindow.h"

#include "framework/Services.h"
#include "ui/UndoKeys.h"
#include "generators/hotspot/HotSpotCanvas.h"
#include "ui_HotSpotMapWindow.h"

#include <QBuffer>
#include <QImageReader>
#include <QHeaderView>
#include <QTableWidget>
#include <QSignalBlocker>

#include <algorithm>

namespace vorlik::hotspot {
namespace {

const QString kNewWindow = QStringLiteral("_blank");

enum MergeKey { kLinkTyping = 1, kTitleTyping };

class AreasCommand : public QUndoCommand {
public:
    AreasCommand(HotSpotMapWindow* window, QList<Area> before, int selectedBefore, QList<Area> after, int selectedAfter,
                 const QString& what, int mergeKey)
        : QUndoCommand(what), m_window(window), m_before(std::move(before)), m_after(std::move(after)),
          m_selectedBefore(selectedBefore), m_selectedAfter(selectedAfter), m_mergeKey(mergeKey) {}

    void undo() override { m_window->setAreas(m_before, m_selectedBefore); }
    void redo() override { m_window->setAreas(m_after, m_selectedAfter); }
    int id() const override { return m_mergeKey; }
    bool mergeWith(const QUndoCommand* other) override {
        const auto* next = static_cast<const AreasCommand*>(other);
        if (next->m_selectedAfter != m_selectedAfter || next->m_after.size() != m_after.size())
            return false;
        m_after = next->m_after;
        return true;
    }

private:
    HotSpotMapWindow* m_window;
    QList<Area> m_before, m_after;
    int m_selectedBefore, m_selectedAfter;
    int m_mergeKey;
};

QRect rectOf(const Area& a) {
    return QRect(a.x, a.y, a.width, a.height);
}

void place(Area& a, const QRect& r) {
    a.x = r.x();
    a.y = r.y();
    a.width = r.width();
    a.height = r.height();
}

} // namespace

// A click on 生成热区代码. The code is made at once unless the picture the form names is still on its
// way: then its size is read from a fetch of its own, so that the copied code never waits on the
// preview and never carries another picture's size. Only check() looks at the window; run() goes to a
// worker and uses the tool and the services alone.
struct HotSpotMapWindow::SizedGeneration {
    HotSpotMapWindow* window;
    std::shared_ptr<HotSpotMap> tool;

    std::optional<Outcome> check(const FormState& form) const {
        const PictureLoader& loader = window->m_loader;
        const auto address = HotSpotMap::webAddress(form.text(HotSpotMap::kPicture));
        if (address && loader.state() == PictureLoader::State::Loading && loader.address() == *address)
            return std::nullopt;
        // Favourite links given by address read their ids from the pages: off the window's thread.
        if (HotSpotMap::fetchesPages(window->m_areas))
            return std::nullopt;
        return window->generate(form);
    }

    Outcome run(FormState form, Services& services) const {
        const auto address = HotSpotMap::webAddress(form.text(HotSpotMap::kPicture));
        if (address && address == knownAddress && !knownSize.isEmpty()) {
            form.setText(HotSpotMap::kWidth, QString::number(knownSize.width()));
            form.setText(HotSpotMap::kHeight, QString::number(knownSize.height()));
            return tool->generate(form, services);
        }
        QByteArray bytes = address ? services.comHttpGet(*address) : QByteArray();
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        const QSize size = QImageReader(&buffer).size();
        if (size.isValid() && !size.isEmpty()) {
            form.setText(HotSpotMap::kWidth, QString::number(size.width()));
            form.setText(HotSpotMap::kHeight, QString::number(size.height()));
            // Imported code made for another width, whose picture had not come yet: measured on it now.
            QString error;
            const auto areas = HotSpotMap::readAreas(form.text(HotSpotMap::kAreas), &error);
            if (areas && address == importedPicture && !importedSize.isEmpty() && importedSize != size)
                form.setText(HotSpotMap::kAreas, HotSpotMap::writeAreas(HotSpotMap::rescaled(*areas, importedSize, size)));
        }
        return tool->generate(form, services);
    }

    // The picture loaded at the click, when there was one: its size needs no second fetch.
    std::optional<QString> knownAddress;
    QSize knownSize;
    // Code imported for a picture that had not loaded yet, and the size it stated.
    std::optional<QString> importedPicture;
    QSize importedSize;
};

HotSpotMapWindow::HotSpotMapWindow(Services& services, QWidget* parent)
    : ToolWindow(services, parent), ui(std::make_unique<Ui::HotSpotMapWindow>()), m_loader(services) {
    ui->setupUi(this);
    setMinimumSize(minimumSizeHint()); // resizable and maximisable: the picture's part takes what is left
    layout()->activate();              // the controls in place before the window is first shown
    ui->热区列表->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    ui->热区列表->setTextElideMode(Qt::ElideNone); // a long link scrolls the list sideways, whole
    for (QWidget* hidden : {static_cast<QWidget*>(ui->图片宽度), static_cast<QWidget*>(ui->图片高度),
                            static_cast<QWidget*>(ui->热区数据)})
        hidden->hide();

    m_canvas = new HotSpotCanvas;
    m_canvas->setObjectName(HotSpotMap::kCanvas);
    ui->图片滚动区->setWidget(m_canvas);
    ui->图片滚动区->setWidgetResizable(false);

    connect(m_canvas, &HotSpotCanvas::selectionChanged, this, &HotSpotMapWindow::select);
    connect(m_canvas, &HotSpotCanvas::drawn, this, [this](const QRect& r) {
        QList<Area> after = m_areas;
        Area a;
        place(a, r);
        a.target = ui->新窗口打开选择框->isChecked() ? kNewWindow : QString();
        after.append(a);
        change(after, int(after.size()) - 1, QStringLiteral("画出热区"));
        ui->热区链接编辑框->setFocus();
    });
    connect(m_canvas, &HotSpotCanvas::changed, this, [this](int index, const QRect& r) {
        QList<Area> after = m_areas;
        place(after[index], r);
        change(after, index, QStringLiteral("移动热区"));
    });
    connect(m_canvas, &HotSpotCanvas::removeRequested, this, [this](int) { removeSelected(); });
    connect(ui->热区列表, &QTableWidget::currentCellChanged, this, [this](int row) {
        if (!m_refreshing)
            select(row);
    });
    connect(ui->热区类型组合框, &QComboBox::activated, this, &HotSpotMapWindow::kindChosen);
    connect(ui->旺旺风格组合框, &QComboBox::activated, this, [this](int index) {
        if (m_selected < 0)
            return;
        QList<Area> after = m_areas;
        after[m_selected].secondStyle = index == 1;
        change(after, m_selected, QStringLiteral("修改旺旺风格"));
    });
    connect(ui->布局, &QComboBox::currentIndexChanged, this, &HotSpotMapWindow::layoutChanged);
    // Typing into one box is one step of the undo stack.
    const auto textBox = [this](QLineEdit* box, QString Area::*field, const QString& what, int mergeKey) {
        connect(box, &QLineEdit::textEdited, this, [this, field, what, mergeKey](const QString& text) {
            if (m_selected < 0)
                return;
            QList<Area> after = m_areas;
            after[m_selected].*field = text;
            change(after, m_selected, what, mergeKey);
        });
    };
    textBox(ui->热区链接编辑框, &Area::link, QStringLiteral("修改链接"), kLinkTyping);
    textBox(ui->热区标题编辑框, &Area::title, QStringLiteral("修改标题"), kTitleTyping);
    connect(ui->新窗口打开选择框, &QCheckBox::clicked, this, [this](bool checked) {
        if (m_selected < 0)
            return;
        QList<Area> after = m_areas;
        after[m_selected].target = checked ? kNewWindow : QString();
        change(after, m_selected, QStringLiteral("新窗口打开"));
    });
    for (QSpinBox* box : {ui->热区X数值框, ui->热区Y数值框, ui->热区宽度数值框, ui->热区高度数值框})
        connect(box, &QSpinBox::valueChanged, this, &HotSpotMapWindow::geometryEdited);
    connect(ui->删除热区按钮, &QPushButton::clicked, this, &HotSpotMapWindow::removeSelected);
    // The boxes whose text belongs to the areas leave Ctrl+Z and Ctrl+Y to the window's undo stack.
    connectUndoKeys(this, m_undo, ui->撤销按钮, ui->重做按钮,
                    {ui->热区链接编辑框, ui->热区标题编辑框, ui->导入热区代码编辑框, ui->热区X数值框, ui->热区Y数值框,
                     ui->热区宽度数值框, ui->热区高度数值框});

    connect(ui->图片地址, &QLineEdit::textChanged, this, &HotSpotMapWindow::addressChanged);
    connect(&m_loader, &PictureLoader::stateChanged, this, &HotSpotMapWindow::pictureStateChanged);
    connect(ui->导入热区代码编辑框, &QPlainTextEdit::textChanged, this, &HotSpotMapWindow::importCode);
    connect(ui->热区数据, &QPlainTextEdit::textChanged, this, &HotSpotMapWindow::areasTextChanged);
    connect(this, &ToolWindow::outcomeApplied, this, &HotSpotMapWindow::afterOutcome);
    connectAction(ui->生成热区代码按钮, [this] {
        SizedGeneration generation{this, m_tool, std::nullopt, {}, std::nullopt, {}};
        if (!m_importedSize.isEmpty()) {
            generation.importedPicture = m_importedPicture;
            generation.importedSize = m_importedSize;
        }
        if (m_loader.state() == PictureLoader::State::Loaded) {
            generation.knownAddress = m_loader.address();
            generation.knownSize = m_loader.picture().size();
        }
        startFetching(generation, ui->生成热区代码按钮);
    });
    connectAction(ui->复制锚点代码按钮, [this] { copyAnchor(); });

    refresh();
    layoutChanged();
    ui->图片地址->setFocus();
}

HotSpotMapWindow::~HotSpotMapWindow() {
    // The controls go after this object's own parts: what they signal on their way out must not reach it.
    for (QObject* child : findChildren<QObject*>())
        child->disconnect(this);
    m_loader.disconnect(this);
    m_undo.disconnect(this);
    m_undo.clear();
}

void HotSpotMapWindow::change(const QList<Area>& after, int selected, const QString& what, int mergeKey) {
    if (after == m_areas && selected == m_selected)
        return;
    m_undo.push(new AreasCommand(this, m_areas, m_selected, after, selected, what, mergeKey));
}

void HotSpotMapWindow::setAreas(const QList<Area>& areas, int selected) {
    m_areas = areas;
    m_selected = selected < m_areas.size() ? selected : -1;
    refresh();
}

void HotSpotMapWindow::select(int index) {
    if (index == m_selected)
        return;
    m_selected = index;
    m_canvas->setAreas(
        [this] {
            QList<QRect> rects;
            for (const Area& a : m_areas)
                rects.append(rectOf(a));
            return rects;
        }(),
        m_selected);
    m_refreshing = true;
    ui->热区列表->setCurrentCell(m_selected, 0);
    m_refreshing = false;
    showSelected();
}

void HotSpotMapWindow::refresh() {
    m_refreshing = true;
    QList<QRect> rects;
    for (const Area& a : m_areas)
        rects.append(rectOf(a));
    m_canvas->setAreas(rects, m_selected);

    QTableWidget* list = ui->热区列表;
    list->setRowCount(int(m_areas.size()));
    for (qsizetype i = 0; i < m_areas.size(); ++i) {
        const Area& a = m_areas[i];
        QString value = a.link.isEmpty() ? QStringLiteral("（未填）") : a.link;
        if (a.kind == Kind::Chat && a.secondStyle)
            value += QStringLiteral("  风格二");
        if (HotSpotMap::takesTarget(a.kind) && a.target == kNewWindow)
            value += QStringLiteral("  新窗口");
        if (!a.title.isEmpty())
            value += QStringLiteral("  “") + a.title + QStringLiteral("”");
        const QString cells[] = {QString::number(i + 1), QStringLiteral("%1, %2").arg(a.x).arg(a.y),
                                 QStringLiteral("%1×%2").arg(a.width).arg(a.height), HotSpotMap::kindName(a.kind), value};
        for (int c = 0; c < 5; ++c) {
            auto* item = new QTableWidgetItem(cells[c]);
            item->setToolTip(cells[c]); // a long link runs past the list's edge
            list->setItem(int(i), c, item);
        }
    }
    list->setCurrentCell(m_selected, 0);
    {
        const QSignalBlocker block(ui->热区数据);
        ui->热区数据->setPlainText(HotSpotMap::writeAreas(m_areas));
    }
    m_refreshing = false;
    showSelected();
}

void HotSpotMapWindow::showSelected() {
    m_refreshing = true;
    const bool any = m_selected >= 0;
    const Area a = any ? m_areas[m_selected] : Area{};
    const QSize picture = m_canvas->pictureSize();
    if (ui->热区链接编辑框->text() != a.link) {
        ui->热区链接编辑框->setText(a.link);
        ui->热区链接编辑框->setCursorPosition(0); // the host, not the end of a long query, is what tells links apart
    }
    if (ui->热区标题编辑框->text() != a.title)
        ui->热区标题编辑框->setText(a.title);
    if (any)
        ui->新窗口打开选择框->setChecked(a.target == kNewWindow);
    // The selected area's kind shows its own fields.
    ui->热区类型组合框->setCurrentText(HotSpotMap::kindName(a.kind));
    ui->旺旺风格组合框->setCurrentIndex(a.secondStyle ? 1 : 0);
    ui->热区链接标签->setText(HotSpotMap::valueLabel(a.kind));
    const bool chat = a.kind == Kind::Chat;
    ui->旺旺风格标签->setVisible(chat);
    ui->旺旺风格组合框->setVisible(chat);
    ui->新窗口打开选择框->setVisible(HotSpotMap::takesTarget(a.kind));
    ui->复制锚点代码按钮->setVisible(a.kind == Kind::Anchor);
    const int maxWidth = std::max(1, picture.width()), maxHeight = std::max(1, picture.height());
    const std::pair<QSpinBox*, int> boxes[] = {
        {ui->热区X数值框, a.x}, {ui->热区Y数值框, a.y}, {ui->热区宽度数值框, a.width}, {ui->热区高度数值框, a.height}};
    for (const auto& [box, value] : boxes) {
        const QSignalBlocker block(box);
        box->setRange(0, std::max({value, box == ui->热区X数值框 || box == ui->热区宽度数值框 ? maxWidth : maxHeight}));
        box->setValue(value);
    }
    for (QWidget* w : {static_cast<QWidget*>(ui->热区链接编辑框), static_cast<QWidget*>(ui->热区标题编辑框),
                       static_cast<QWidget*>(ui->热区类型组合框), static_cast<QWidget*>(ui->旺旺风格组合框),
                       static_cast<QWidget*>(ui->复制锚点代码按钮),
                       static_cast<QWidget*>(ui->新窗口打开选择框), static_cast<QWidget*>(ui->删除热区按钮),
                       static_cast<QWidget*>(ui->热区X数值框), static_cast<QWidget*>(ui->热区Y数值框),
                       static_cast<QWidget*>(ui->热区宽度数值框), static_cast<QWidget*>(ui->热区高度数值框)})
        w->setEnabled(any);
    m_refreshing = false;
}

void HotSpotMapWindow::geometryEdited() {
    if (m_refreshing || m_selected < 0)
        return;
    const QSize picture = m_canvas->pictureSize();
    QRect r(ui->热区X数值框->value(), ui->热区Y数值框->value(), std::max(1, ui->热区宽度数值框->value()),
            std::max(1, ui->热区高度数值框->value()));
    if (!picture.isEmpty()) {
        // A number that would push the area out of the picture stops at the picture's edge.
        r.setWidth(std::min(r.width(), picture.width()));
        r.setHeight(std::min(r.height(), picture.height()));
        r.moveLeft(std::clamp(r.x(), 0, picture.width() - r.width()));
        r.moveTop(std::clamp(r.y(), 0, picture.height() - r.height()));
    }
    QList<Area> after = m_areas;
    place(after[m_selected], r);
    if (after == m_areas) {
        showSelected(); // put the boxes back to the edge
        return;
    }
    change(after, m_selected, QStringLiteral("修改位置和尺寸"));
}

void HotSpotMapWindow::removeSelected() {
    if (m_selected < 0)
        return;
    QList<Area> after = m_areas;
    after.removeAt(m_selected);
    change(after, after.isEmpty() ? -1 : std::min(m_selected, int(after.size()) - 1), QStringLiteral("删除热区"));
    m_canvas->setFocus();
}

void HotSpotMapWindow::addressChanged() {
    const auto address = HotSpotMap::webAddress(ui->图片地址->text());
    if (!address && !ui->图片地址->text().trimmed().isEmpty()) {
        m_loader.load(QString());
        ui->图片状态标签->setText(QStringLiteral("图片地址只能是 http:// 或 https:// 开头的网络地址"));
        return;
    }
    m_loader.load(address.value_or(QString()));
}

void HotSpotMapWindow::pictureStateChanged() {
    switch (m_loader.state()) {
    case PictureLoader::State::Empty:
        m_canvas->setPicture(QImage());
        ui->图片状态标签->setText(QStringLiteral("请先输入图片地址，图片会按原始尺寸显示在下面"));
        break;
    case PictureLoader::State::Loading:
        ui->图片状态标签->setText(QStringLiteral("正在载入图片……"));
        break;
    case PictureLoader::State::Failed:
        m_canvas->setPicture(QImage());
        ui->图片状态标签->setText(QStringLiteral("图片载入失败，请检查图片地址"));
        break;
    case PictureLoader::State::Loaded: {
        const QImage picture = m_loader.picture();
        m_canvas->setPicture(picture);
        if (!m_importedSize.isEmpty() && m_loader.address() == m_importedPicture) {
            const QSize stated = std::exchange(m_importedSize, QSize());
            if (stated != picture.size())
                change(HotSpotMap::rescaled(m_areas, stated, picture.size()), m_selected,
                       QStringLiteral("按图片尺寸换算热区"));
        }
        ui->图片状态标签->setText(QStringLiteral("图片尺寸：%1 × %2 像素").arg(picture.width()).arg(picture.height()));
        break;
    }
    }
    layoutChanged();
    refresh();
}

void HotSpotMapWindow::importCode() {
    const QString code = ui->导入热区代码编辑框->toPlainText();
    if (code.trimmed().isEmpty()) {
        ui->导入提示标签->clear();
        return;
    }
    const ImportedMap map = HotSpotMap::importCode(code);
    if (map.picture.isEmpty() && map.areas.isEmpty() && map.skipped.isEmpty()) {
        ui->导入提示标签->setText(QStringLiteral("没有找到图片热区代码（<img> 和 <area> 标签）"));
        return;
    }
    if (!map.picture.isEmpty() && map.picture != ui->图片地址->text())
        ui->图片地址->setText(map.picture);
    // The size the code states is not taken for the picture's: a picture that does not load is refused,
    // whatever the code said (the size boxes are the command line's, for a picture it cannot fetch).
    if (!map.mode.isEmpty())
        ui->写法->setCurrentText(map.mode);
    if (!map.layout.isEmpty())
        ui->布局->setCurrentText(map.layout);
    ui->全屏选择框->setChecked(map.fullScreen);
    // Code made for a layout of another width than the picture's: its areas measured on the picture,
    // now when the picture is here, or once it has come.
    QList<Area> areas = map.areas;
    const QSize stated(map.width, map.height);
    const auto picture = HotSpotMap::webAddress(map.picture);
    m_importedSize = QSize();
    if (!stated.isEmpty() && picture) {
        if (m_loader.state() == PictureLoader::State::Loaded && m_loader.address() == *picture) {
            areas = HotSpotMap::rescaled(areas, stated, m_loader.picture().size());
        } else {
            m_importedSize = stated;
            m_importedPicture = *picture;
        }
    }
    QStringList said{QStringLiteral("已导入 %1 个热区").arg(map.areas.size())};
    said += map.skipped;
    said += map.notes;
    // Code that states no size is measured against the picture shown, when it is this one.
    if ((map.width <= 0 || map.height <= 0) && m_loader.state() == PictureLoader::State::Loaded &&
        HotSpotMap::webAddress(map.picture) == m_loader.address()) {
        const QSize size = m_loader.picture().size();
        for (const QString& line : HotSpotMap::problems(map.areas, size.width(), size.height()))
            if (!said.contains(line))
                said.append(line);
    }
    ui->导入提示标签->setText(said.join(QStringLiteral("；")));
    change(areas, areas.isEmpty() ? -1 : 0, QStringLiteral("导入热区代码")); // each import one step
}

void HotSpotMapWindow::kindChosen(int index) {
    if (m_selected < 0)
        return;
    const auto kind = HotSpotMap::kindNamed(ui->热区类型组合框->itemText(index));
    if (!kind || *kind == m_areas[m_selected].kind)
        return;
    QList<Area> after = m_areas;
    // An address stays an address (a link becomes a cart button); an account or an anchor's name does not.
    const auto isAddress = [](Kind k) { return k != Kind::Chat && k != Kind::Anchor; };
    if (!isAddress(*kind) || !isAddress(after[m_selected].kind))
        after[m_selected].link.clear();
    after[m_selected].kind = *kind;
    change(after, m_selected, QStringLiteral("修改热区类型"));
    ui->热区链接编辑框->setFocus();
}

void HotSpotMapWindow::layoutChanged() {
    const QString layout = ui->布局->currentText();
    // The full-width container around a picture of its own size; a layout brings its own.
    ui->全屏选择框->setEnabled(HotSpotMap::layoutWidth(layout) == 0);
    const int width = m_loader.state() == PictureLoader::State::Loaded ? m_loader.picture().width() : 0;
    ui->布局提示标签->setText(HotSpotMap::widthNote(layout, width));
}

void HotSpotMapWindow::copyAnchor() {
    if (m_selected < 0 || m_areas[m_selected].kind != Kind::Anchor)
        return apply(Outcome::refuse(QStringLiteral("请先选中一个锚点热区"), HotSpotMap::kCanvas));
    const QString name = m_areas[m_selected].link.trimmed();
    if (name.isEmpty())
        return apply(Outcome::refuse(QStringLiteral("请输入锚点名称"), HotSpotMap::kLink));
    apply(Outcome::deliver(HotSpotMap::anchorCode(name),
                           QStringLiteral("锚点代码已复制！把它粘贴到页面上要跳到的位置（热区点了就跳到那里）")));
}

void HotSpotMapWindow::areasTextChanged() {
    // Only text put in from outside comes here (the command line's areas): the window's own mirror is
    // written with signals blocked. Text that does not read stays, and the generation names its fault.
    QString error;
    if (const auto areas = HotSpotMap::readAreas(ui->热区数据->toPlainText(), &error)) {
        m_areas = *areas;
        m_selected = -1;
        const QSignalBlocker block(ui->热区数据);
        refresh();
    }
}

FormState HotSpotMapWindow::withPictureSize(FormState state) const {
    const auto address = HotSpotMap::webAddress(state.text(HotSpotMap::kPicture));
    if (address && m_loader.state() == PictureLoader::State::Loaded && m_loader.address() == *address) {
        state.setText(HotSpotMap::kWidth, QString::number(m_loader.picture().width()));
        state.setText(HotSpotMap::kHeight, QString::number(m_loader.picture().height()));
    }
    return state;
}

std::optional<Outcome> HotSpotMapWindow::generate(const FormState& state) {
    return m_tool->generate(withPictureSize(state), services());
}

void HotSpotMapWindow::afterOutcome(const Outcome& outcome) {
    // A refusal about one area shows that area, so the seller sees which one lacks what.
    if (outcome.refused() && m_tool->refusedArea() >= 0 && m_tool->refusedArea() < m_areas.size()) {
        const QString focus = outcome.focus;
        select(m_tool->refusedArea());
        if (QWidget* w = findChild<QWidget*>(focus))
            w->setFocus(Qt::OtherFocusReason);
    }
}

} // namespace vorlik::hotspot
