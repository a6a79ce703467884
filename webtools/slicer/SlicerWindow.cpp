/*
 * Runs the window that joins pictures into one long picture and cuts it into slices. Changes to
 * the picture list or width go through startLoading, a worker, and loaded, which drops results a
 * newer load has overtaken and then rebuilds the view. Edits to cuts and areas made in the window
 * go from change onto the undo stack, whose commands call setEdit and refresh. m_cuts and m_areas
 * hold picture pixels, the canvas holds scaled ones, and m_scale links the two. An export works on
 * copies taken at its start and is closed by exportFinished.
 */
#include "webtools/slicer/SlicerWindow.h"

#include "framework/BackgroundWork.h"
#include "framework/WorkProgress.h"
#include "ui/Fit.h"
#include "ui/UndoKeys.h"
#include "platform/Desktop.h"
#include "platform/Paths.h"
#include "ui_SlicerWindow.h"
#include "webtools/slicer/SlicerCanvas.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QMimeData>
#include <QPointer>
#include <QScrollBar>
#include <QShortcut>
#include <QSignalBlocker>
#include <QStandardPaths>

#include <algorithm>
#include <cmath>

namespace vorlik::slicer {
namespace {

const QString kNewWindow = QStringLiteral("_blank");
// The first entry must stay at index 0, which showView and resizeEvent take as fitting the window.
// The others are read as numbers after their last character is dropped, so a new one must look
// like "75%".
const QStringList kZooms = {QStringLiteral("适合窗口"), QStringLiteral("25%"), QStringLiteral("50%"),
                            QStringLiteral("100%")};

// Keys start at 1 because QUndoCommand treats id -1, the default of change, as "do not merge".
// Link and title have different keys, so typing in one box does not join a step made in the other.
enum MergeKey { kLinkTyping = 1, kTitleTyping };

// One undo step, held as whole copies of the cuts and areas before and after it. QUndoStack::push
// calls redo at once, so pushing the command is also what carries out the edit.
class EditCommand : public QUndoCommand {
public:
    using Edit = SlicerWindow::Edit;
    EditCommand(SlicerWindow* window, Edit before, Edit after, int areaBefore, int areaAfter, int cutAfter,
                const QString& what, int mergeKey)
        : QUndoCommand(what), m_window(window), m_before(std::move(before)), m_after(std::move(after)),
          m_areaBefore(areaBefore), m_areaAfter(areaAfter), m_cutAfter(cutAfter), m_mergeKey(mergeKey) {}

    // The cut selected before the edit is not stored, so undo leaves no cut selected, while the
    // selected area is restored.
    void undo() override { m_window->setEdit(m_before, m_areaBefore, -1); }
    void redo() override { m_window->setEdit(m_after, m_areaAfter, m_cutAfter); }
    int id() const override { return m_mergeKey; }
    // QUndoStack calls this only for commands with equal ids, which makes the cast valid. m_before
    // is kept and only m_after moves on, so typing "a", "ab", "abc" into one link is undone in a
    // single step. Typing for another area starts a new step.
    bool mergeWith(const QUndoCommand* other) override {
        const auto* next = static_cast<const EditCommand*>(other);
        if (next->m_areaAfter != m_areaAfter)
            return false;
        m_after = next->m_after;
        return true;
    }

private:
    SlicerWindow* m_window;
    Edit m_before, m_after;
    int m_areaBefore, m_areaAfter, m_cutAfter;
    int m_mergeKey;
};

bool isPictureFile(const QString& path) {
    static const QStringList endings = {u".png"_qs, u".jpg"_qs, u".jpeg"_qs, u".webp"_qs, u".bmp"_qs};
    for (const QString& e : endings)
        if (path.endsWith(e, Qt::CaseInsensitive))
            return true;
    return false;
}

// Kilobytes are rounded up, so 1 byte shows as 1 KB and 1048575 bytes as 1024 KB. From 1048576
// bytes on the size is shown in MB with two decimals: 1572864 gives 1.50 MB.
QString kilobytes(qint64 bytes) {
    return bytes >= 1024 * 1024 ? QStringLiteral("%1 MB").arg(double(bytes) / (1024 * 1024), 0, 'f', 2)
                                : QStringLiteral("%1 KB").arg((bytes + 1023) / 1024);
}

} // namespace

// A click on 复制代码. With the long picture shown the code is made at once from what the window shows;
// while the pictures are still being read (or named from outside), it is made on a worker from the form.
struct SlicerWindow::CodeCopy {
    SlicerWindow* window;

    // Returns the refusal of a bad form, the finished code, or nullopt when the window cannot
    // answer from what it holds.
    std::optional<Outcome> check(const FormState& form) const {
        SlicerSettings settings;
        if (auto refusal = DetailSlicer::read(form, &settings))
            return refusal;
        // The form's files must equal the window's list, because the size and cuts used below
        // belong to the window's picture and would not fit other files.
        if (window->m_loading || settings.files != window->m_files || window->m_picture.image.isNull())
            return std::nullopt;
        return DetailSlicer::codeOutcome(window->m_picture.image.size(), window->m_cuts, settings);
    }
    // Works from the form alone and does not touch the window, whose members belong to the GUI
    // thread.
    Outcome run(const FormState& form, Services&) const { return DetailSlicer().generate(form); }
};

SlicerWindow::SlicerWindow(Services& services, QWidget* parent)
    : ToolWindow(services, parent), ui(std::make_unique<Ui::SlicerWindow>()), m_progress(WorkProgress::make()) {
    ui->setupUi(this);
    fit::keepLayoutSize(this);
    setAcceptDrops(true);
    for (QWidget* hidden : {static_cast<QWidget*>(ui->图片文件), static_cast<QWidget*>(ui->切线数据),
                            static_cast<QWidget*>(ui->热区数据)})
        hidden->hide();
    // Filled before its signal is connected further down, since the first item added changes the
    // current index and would otherwise start a load.
    ui->宽度组合框->addItems({DetailSlicer::kOwnWidth, u"750"_qs, u"790"_qs, u"950"_qs, u"990"_qs, u"1920"_qs});
    ui->缩放组合框->addItems(kZooms);
    ui->最大高度编辑框->setValidator(new QIntValidator(1, kMaxMaxHeight, ui->最大高度编辑框));
    ui->质量编辑框->setValidator(new QIntValidator(1, 100, ui->质量编辑框));
    ui->导出进度条->setFormat(QStringLiteral("%v / %m"));
    ui->导出进度条->setTextVisible(false); // until an export counts its slices
    ui->导出进度条->setRange(0, 1);

    m_canvas = new SlicerCanvas;
    m_canvas->setObjectName(DetailSlicer::kCanvas);
    ui->图片滚动区->setWidget(m_canvas);
    ui->图片滚动区->setWidgetResizable(false);
    // Besides returning the canvas row, placeCut leaves the exact picture row in m_placed, which
    // rowOf below depends on.
    m_canvas->setSnap([this](int y, bool free) { return placeCut(y, free); });

    // The pictures.
    connect(ui->添加图片按钮, &QPushButton::clicked, this, [this] {
        const QStringList chosen = QFileDialog::getOpenFileNames(
            this, QStringLiteral("添加图片"), m_files.isEmpty() ? platform::desktopDir() : QFileInfo(m_files.last()).path(),
            QStringLiteral("图片 (*.png *.jpg *.jpeg *.webp *.bmp)"));
        addPictures(chosen);
    });
    // Moves the selected picture by one place; no selection (row -1) and moves past either end do
    // nothing. The selection is set again after showFiles because that clears the list.
    const auto moveRow = [this](int by) {
        const int row = ui->图片列表->currentRow(), to = row + by;
        if (row < 0 || to < 0 || to >= m_files.size())
            return;
        m_files.move(row, to);
        m_cutsFromOutside = false;
        showFiles();
        ui->图片列表->setCurrentRow(to);
        startLoading();
    };
    connect(ui->上移按钮, &QPushButton::clicked, this, [moveRow] { moveRow(-1); });
    connect(ui->下移按钮, &QPushButton::clicked, this, [moveRow] { moveRow(1); });
    connect(ui->移除图片按钮, &QPushButton::clicked, this, [this] {
        const int row = ui->图片列表->currentRow();
        if (row < 0 || row >= m_files.size())
            return;
        m_files.removeAt(row);
        m_cutsFromOutside = false;
        showFiles();
        // Selects the picture that moved into the gap, or the new last one: removing row 2 of
        // three selects row 1. An emptied list gives -1, which is no selection.
        ui->图片列表->setCurrentRow(std::min(row, int(m_files.size()) - 1));
        startLoading();
    });
    // m_cutsFromOutside is left as it is here, so cut rows put into their box before the files
    // still count when loaded runs.
    connect(ui->图片文件, &QPlainTextEdit::textChanged, this, [this] {
        if (m_mirroring)
            return;
        // Files named from outside (the command line): the list follows them.
        m_files.clear();
        for (const QString& line : ui->图片文件->toPlainText().split(u'\n', Qt::SkipEmptyParts))
            if (!line.trimmed().isEmpty())
                m_files.append(line.trimmed());
        showFiles();
        startLoading();
    });
    // A new width needs a full reload, since the cuts are worked out on the rows of the picture at
    // that width.
    connect(ui->宽度组合框, &QComboBox::currentIndexChanged, this, [this] { startLoading(); });
    connect(ui->缩放组合框, &QComboBox::currentIndexChanged, this, [this] { showView(); });

    // The cuts.
    connect(ui->最大高度编辑框, &QLineEdit::editingFinished, this, &SlicerWindow::recut);
    connect(ui->自动切片按钮, &QPushButton::clicked, this, &SlicerWindow::recut);
    // A cut and an area are not kept selected together when a cut is picked. Cut i is the top edge
    // of slice i + 1, hence the list row. It is set after refresh, which empties and refills the
    // list.
    connect(m_canvas, &SlicerCanvas::cutSelected, this, [this](int index) {
        m_selectedCut = index;
        if (index >= 0 && m_selectedArea >= 0) {
            m_selectedArea = -1;
            refresh();
        }
        if (index >= 0)
            ui->切片列表->setCurrentRow(index + 1);
    });
    // Converting a canvas row back loses detail when zoomed out. At 25% picture row 1001 shows at
    // 250, and 250 converts back to 1000, so a line snapped to 1001 would miss its row. The pair
    // saved by placeCut gives the exact row as long as the canvas reports the same y.
    const auto rowOf = [this](int y) { return m_placed.first == y ? m_placed.second : toPicture(y); };
    connect(m_canvas, &SlicerCanvas::cutMoved, this, [this, rowOf](int index, int y) {
        Edit after{m_cuts, m_areas};
        const int row = rowOf(y);
        after.cuts[index] = row;
        // cleanRows may change the list, so the old index cannot be relied on afterwards. The line
        // is found again by its row, and if that row is gone indexOf gives -1 and no cut is
        // selected.
        after.cuts = cleanRows(after.cuts, m_picture.image.height());
        change(after, QStringLiteral("移动切线"), -1, int(after.cuts.indexOf(row)));
    });
    connect(m_canvas, &SlicerCanvas::cutAdded, this, [this, rowOf](int y) {
        Edit after{m_cuts, m_areas};
        const int row = rowOf(y);
        after.cuts = cleanRows(after.cuts << row, m_picture.image.height());
        change(after, QStringLiteral("添加切线"), -1, int(after.cuts.indexOf(row)));
    });
    connect(m_canvas, &SlicerCanvas::cutRemoved, this, [this](int index) {
        Edit after{m_cuts, m_areas};
        after.cuts.removeAt(index);
        change(after, QStringLiteral("删除切线"), -1, -1);
    });

    // The areas, as in the hot-spot editor.
    connect(m_canvas, &hotspot::HotSpotCanvas::selectionChanged, this, [this](int index) {
        m_selectedArea = index;
        showSelectedArea();
    });
    connect(m_canvas, &hotspot::HotSpotCanvas::drawn, this, [this](const QRect& r) {
        Edit after{m_cuts, m_areas};
        const int top = toPicture(r.top()), left = toPicture(r.left());
        // The size comes from the converted far edge minus the converted near edge, which keeps
        // rounding consistent between neighbours. At 25% a box at 10 with width 5 becomes 40 to
        // 60, so width 20. x() + width() is used because QRect::right() is one pixel less.
        Area a{left, top, std::max(1, toPicture(r.x() + r.width()) - left), std::max(1, toPicture(r.y() + r.height()) - top),
               QString(), ui->新窗口打开选择框->isChecked() ? kNewWindow : QString(), QString()};
        after.areas.append(a);
        change(after, QStringLiteral("画出热区"), int(after.areas.size()) - 1, -1);
        ui->热区链接编辑框->setFocus();
    });
    connect(m_canvas, &hotspot::HotSpotCanvas::changed, this, [this](int index, const QRect& r) {
        Edit after{m_cuts, m_areas};
        Area& a = after.areas[index];
        const int top = toPicture(r.top()), left = toPicture(r.left());
        a.x = left;
        a.y = top;
        // Rounding can carry the far edge past the picture. A picture 1002 wide shows as 251
        // pixels at 25%, and 251 converts back to 1004, so the width is cut to what remains right
        // of the left edge.
        a.width = std::min(std::max(1, toPicture(r.x() + r.width()) - left), m_picture.image.width() - left);
        a.height = std::min(std::max(1, toPicture(r.y() + r.height()) - top), m_picture.image.height() - top);
        change(after, QStringLiteral("移动热区"), index, -1);
    });
    const auto removeArea = [this] {
        if (m_selectedArea < 0)
            return;
        Edit after{m_cuts, m_areas};
        after.areas.removeAt(m_selectedArea);
        // The area that takes the removed one's index becomes selected, or the new last one. With
        // none left this is -1.
        change(after, QStringLiteral("删除热区"), std::min(m_selectedArea, int(after.areas.size()) - 1), -1);
        m_canvas->setFocus();
    };
    connect(m_canvas, &hotspot::HotSpotCanvas::removeRequested, this, removeArea);
    connect(ui->删除热区按钮, &QPushButton::clicked, this, removeArea);
    // Ties a text box to one field of the selected area. textEdited fires for the user's typing
    // but not for setText, so showSelectedArea can fill the box without creating undo steps.
    const auto textBox = [this](QLineEdit* box, QString Area::*field, const QString& what, int mergeKey) {
        connect(box, &QLineEdit::textEdited, this, [this, field, what, mergeKey](const QString& text) {
            if (m_selectedArea < 0)
                return;
            Edit after{m_cuts, m_areas};
            after.areas[m_selectedArea].*field = text;
            change(after, what, m_selectedArea, -1, mergeKey);
        });
    };
    textBox(ui->热区链接编辑框, &Area::link, QStringLiteral("修改链接"), kLinkTyping);
    textBox(ui->热区标题编辑框, &Area::title, QStringLiteral("修改标题"), kTitleTyping);
    // clicked is used because setChecked does not emit it, so showing another area's state is not
    // taken for an edit. With no area selected the tick simply stays, and the next drawn area
    // takes it over.
    connect(ui->新窗口打开选择框, &QCheckBox::clicked, this, [this](bool checked) {
        if (m_selectedArea < 0)
            return;
        Edit after{m_cuts, m_areas};
        after.areas[m_selectedArea].target = checked ? kNewWindow : QString();
        change(after, QStringLiteral("新窗口打开"), m_selectedArea, -1);
    });
    // Text that does not parse leaves the cuts alone, and an empty list hands them back to
    // automatic cutting at the next load. These rows are set directly, without an undo step.
    connect(ui->切线数据, &QPlainTextEdit::textChanged, this, [this] {
        if (m_mirroring)
            return;
        if (const auto rows = DetailSlicer::parseCuts(ui->切线数据->toPlainText())) {
            m_cutsFromOutside = !rows->isEmpty();
            // Without a picture the height is unknown, so the rows are kept as given until loaded
            // cleans them.
            m_cuts = m_picture.image.isNull() ? *rows : cleanRows(*rows, m_picture.image.height());
            refresh();
        }
    });
    connect(ui->热区数据, &QPlainTextEdit::textChanged, this, [this] {
        if (m_mirroring)
            return;
        QString error;
        if (const auto areas = hotspot::HotSpotMap::readAreas(ui->热区数据->toPlainText(), &error)) {
            m_areas = *areas;
            m_selectedArea = -1;
            refresh();
        }
    });

    connectUndoKeys(this, m_undo, ui->撤销按钮, ui->重做按钮, {ui->热区链接编辑框, ui->热区标题编辑框});
    // A picture pasted anywhere but into a text box.
    auto* pasteKey = new QShortcut(QKeySequence::Paste, this);
    connect(pasteKey, &QShortcut::activated, this, &SlicerWindow::paste);

    // Out.
    connect(ui->选择文件夹按钮, &QPushButton::clicked, this, [this] {
        const QString start = ui->导出文件夹编辑框->text().trimmed().isEmpty() ? platform::desktopDir()
                                                                                : ui->导出文件夹编辑框->text().trimmed();
        const QString chosen = QFileDialog::getExistingDirectory(this, QStringLiteral("导出到"), start);
        if (!chosen.isEmpty())
            ui->导出文件夹编辑框->setText(QDir::toNativeSeparators(chosen));
    });
    connect(ui->JPEG单选框, &QRadioButton::toggled, ui->质量编辑框, &QWidget::setEnabled);
    connect(ui->导出切片按钮, &QPushButton::clicked, this, &SlicerWindow::startExport);
    // Only raises the flag that the export's worker polls. The export counts as running until
    // exportFinished sees its end, so m_exporting is not touched here.
    connect(ui->取消导出按钮, &QPushButton::clicked, this, [this] {
        if (m_cancel)
            *m_cancel = true;
        ui->取消导出按钮->setEnabled(false);
    });
    // The range goes first because QProgressBar ignores a value outside its current range.
    connect(m_progress.get(), &WorkProgress::advanced, this, [this](int done, int total) {
        ui->导出进度条->setRange(0, total);
        ui->导出进度条->setValue(done);
    });
    connect(this, &ToolWindow::backgroundWorkDone, this, &SlicerWindow::exportFinished);
    connectFetching(ui->复制代码按钮, CodeCopy{this});

    refresh();
}

// Asks a running export to stop; the flag is shared, so the worker can still read it once the
// window is gone.
SlicerWindow::~SlicerWindow() {
    if (m_cancel)
        *m_cancel = true;
    // Child widgets are deleted by the base class after this class's members are destroyed. A
    // signal sent at that point would run a lambda on dead members, so the connections are cut
    // first.
    for (QObject* child : findChildren<QObject*>())
        child->disconnect(this);
    // The stack is a member and not a child, so the loop above misses it. clear() emits signals,
    // which must not reach a half-destroyed window.
    m_undo.disconnect(this);
    m_undo.clear();
}

std::optional<Outcome> SlicerWindow::generate(const FormState& state) {
    return fetchNow(CodeCopy{this}, state);
}

// A cancelled dialog or a drop without local files arrives as an empty list and must not reload or
// give up cuts set from outside.
void SlicerWindow::addPictures(const QStringList& files) {
    if (files.isEmpty())
        return;
    m_cutsFromOutside = false;
    m_files += files;
    showFiles();
    startLoading();
}

void SlicerWindow::dragEnterEvent(QDragEnterEvent* event) {
    if (event->mimeData()->hasUrls() || event->mimeData()->hasImage())
        event->acceptProposedAction();
}

void SlicerWindow::dropEvent(QDropEvent* event) {
    QStringList files;
    for (const QUrl& url : event->mimeData()->urls())
        if (url.isLocalFile())
            files.append(url.toLocalFile());
    addPictures(files);
    event->acceptProposedAction();
}

// Copied picture files come first; image data is used only when there are none. Files with other
// endings are passed over.
void SlicerWindow::paste() {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    if (!data)
        return;
    QStringList files;
    for (const QUrl& url : data->urls())
        if (url.isLocalFile() && isPictureFile(url.toLocalFile()))
            files.append(url.toLocalFile());
    if (files.isEmpty() && data->hasImage()) {
        // A picture copied from another program is kept as a file, so that it joins the list as others do.
        const QImage image = qvariant_cast<QImage>(data->imageData());
        const QString folder = QDir(QStandardPaths::writableLocation(QStandardPaths::TempLocation)).filePath(u"vorlik-slicer"_qs);
        QDir().mkpath(folder);
        // The time down to milliseconds gives separate pastes their own files. The file has to
        // stay unchanged because each later load reads the whole list from disk again.
        const QString path = QDir(folder).filePath(
            QStringLiteral("粘贴的图片-%1.png").arg(QDateTime::currentDateTime().toString(u"yyyyMMdd-HHmmss-zzz"_qs)));
        if (!image.isNull() && image.save(path, "PNG"))
            files.append(path);
    }
    if (files.isEmpty()) {
        showMessage(Message{QStringLiteral("剪贴板里没有图片")});
        return;
    }
    addPictures(files);
}

void SlicerWindow::showFiles() {
    ui->图片列表->clear();
    for (const QString& f : std::as_const(m_files)) {
        ui->图片列表->addItem(QFileInfo(f).fileName());
        ui->图片列表->item(ui->图片列表->count() - 1)->setToolTip(QDir::toNativeSeparators(f));
    }
    // Without the flag, setPlainText would trigger the textChanged handler, which calls showFiles
    // again and starts another load.
    m_mirroring = true;
    ui->图片文件->setPlainText(m_files.join(u'\n'));
    m_mirroring = false;
    if (ui->导出文件夹编辑框->text().isEmpty())
        ui->导出文件夹编辑框->setPlaceholderText(QDir::toNativeSeparators(DetailSlicer::defaultFolder(m_files)));
}

// Reads the current list and width, and stitches on a worker. A load already running is not
// stopped here; its older id makes loaded discard it.
void SlicerWindow::startLoading() {
    const quint64 id = ++m_loadId;
    const QStringList files = m_files;
    const QString width = ui->宽度组合框->currentText();
    // A target of 0 stands for the pictures' own width, while an entry such as "790" gives 790.
    const int target = width == DetailSlicer::kOwnWidth ? 0 : width.toInt();
    // An empty list takes the same route through loaded, so cuts, undo steps and view are reset in
    // one place.
    if (files.isEmpty()) {
        loaded(LongPicture{}, {}, id);
        return;
    }
    m_loading = true;
    ui->画布状态标签->setText(QStringLiteral("正在读取图片……"));
    QPointer<SlicerWindow> self(this);
    BackgroundWork::current().start(BackgroundWork::Lane::Action, [self, id, files, target] {
        const std::stop_token stop = currentStopToken();
        LongPicture picture = stitch(files, target, kPixelBudget, [stop] { return stop.stop_requested(); });
        std::vector<bool> quiet = quietRows(picture.image);
        if (stop.stop_requested())
            return;
        // The result is posted to qApp, which outlives the window, and self is tested there on the
        // GUI thread, where the window is destroyed. The lambda is mutable so that the picture and
        // rows can be moved instead of copied.
        QMetaObject::invokeMethod(qApp, [self, id, picture = std::move(picture), quiet = std::move(quiet)]() mutable {
            if (self)
                self->loaded(std::move(picture), std::move(quiet), id);
        });
    });
}

void SlicerWindow::loaded(LongPicture picture, std::vector<bool> quiet, quint64 id) {
    if (id != m_loadId)
        return; // a newer list is on its way
    m_loading = false;
    // Saved before m_loadedWidth is overwritten, since the scaling of the areas below needs both
    // widths.
    const int oldWidth = m_loadedWidth;
    m_picture = std::move(picture);
    m_quiet = std::move(quiet);
    m_loadedWidth = m_picture.image.width();
    // The stored steps hold rows and areas in the pixels of the previous picture and would put
    // wrong positions on the new one.
    m_undo.clear();
    m_selectedArea = m_selectedCut = -1;
    // From 750 to 790 wide k is about 1.053, so an area at x 100 with width 300 moves to 105 with
    // width 316. If either width is 0 nothing is scaled.
    if (oldWidth > 0 && m_loadedWidth > 0 && oldWidth != m_loadedWidth) {
        // Another width: the areas keep their place on the picture.
        const double k = double(m_loadedWidth) / oldWidth;
        for (Area& a : m_areas)
            a = Area{int(std::lround(a.x * k)), int(std::lround(a.y * k)), std::max(1, int(std::lround(a.width * k))),
                     std::max(1, int(std::lround(a.height * k))), a.link, a.target, a.title};
    }
    if (m_picture.image.isNull()) {
        m_cuts.clear();
    } else if (m_cutsFromOutside) {
        m_cuts = cleanRows(m_cuts, m_picture.image.height());
    } else {
        // Cuts placed by hand are replaced here too, because only the cut box sets
        // m_cutsFromOutside. An empty height box reads as 0 and is raised to kMinMaxHeight without
        // a message, as a load should not stop on it.
        const auto max = ui->最大高度编辑框->text().toInt();
        m_cuts = rowsOf(autoCuts(m_quiet, std::clamp(max, kMinMaxHeight, kMaxMaxHeight)));
    }
    showView();
    if (!m_picture.refusal.isEmpty() && !m_files.isEmpty())
        showMessage(Message{m_picture.refusal, QStringLiteral("信息："), MessageIcon::Warning});
    else if (!m_picture.problems.isEmpty())
        showMessage(Message{QStringLiteral("以下图片无法使用，已跳过：\n") + m_picture.problems.join(u'\n'),
                            QStringLiteral("信息："), MessageIcon::Warning});
    emit pictureLoaded();
}

// Cuts again as an undoable step. The box's validator accepts anything from 1, so the lower limit
// is enforced here, and a bad value keeps the present cuts.
void SlicerWindow::recut() {
    if (m_picture.image.isNull())
        return;
    bool ok = false;
    const int max = ui->最大高度编辑框->text().toInt(&ok);
    if (!ok || max < kMinMaxHeight || max > kMaxMaxHeight) {
        showMessage(Message{QStringLiteral("每片最大高度只能是 %1 到 %2 之间的整数（像素）").arg(kMinMaxHeight).arg(kMaxMaxHeight)});
        ui->最大高度编辑框->setFocus();
        return;
    }
    m_cutsFromOutside = false;
    change(Edit{rowsOf(autoCuts(m_quiet, max)), m_areas}, QStringLiteral("自动切片"), m_selectedArea, -1);
}

QList<Cut> SlicerWindow::cutLines() const {
    return cutsAt(m_cuts, m_quiet);
}

int SlicerWindow::toView(int row) const {
    return int(std::lround(row * m_scale));
}

// Not an exact inverse of toView: at 50% row 301 shows at 151, which converts back to 302. m_scale
// stays above 0 in showView, so the division holds.
int SlicerWindow::toPicture(int y) const {
    return int(std::lround(y / m_scale));
}

// Turns a canvas row into the row where a cut may lie, and returns that row's place on the canvas.
int SlicerWindow::placeCut(int y, bool free) {
    // Keeps a cut off the top and bottom edges, where it would leave an empty slice. The inner max
    // keeps the upper bound from falling below 1, which std::clamp does not allow.
    int row = std::clamp(toPicture(y), 1, std::max(1, m_picture.image.height() - 1));
    // A few pixels on the screen, however far the picture is zoomed out.
    if (!free)
        row = snap(m_quiet, row, std::max(kSnapDistance, int(std::ceil(kSnapDistance / m_scale))));
    // Saved for the cutMoved and cutAdded handlers, which receive only the canvas row.
    m_placed = {toView(row), row};
    return m_placed.first;
}

void SlicerWindow::resizeEvent(QResizeEvent* event) {
    ToolWindow::resizeEvent(event);
    // Only the fitted zoom depends on the window's width; fixed zooms need no new scaling.
    if (ui->缩放组合框->currentIndex() == 0 && !m_picture.image.isNull())
        showView();
}

void SlicerWindow::showView() {
    const QImage& image = m_picture.image;
    if (image.isNull()) {
        m_scale = 1.0;
        m_canvas->setPicture(QImage());
        refresh();
        return;
    }
    const int zoom = ui->缩放组合框->currentIndex();
    if (zoom == 0) {
        // Room for the vertical scroll bar is taken off even while it is hidden, so the picture
        // still fits once the bar appears.
        const int room = ui->图片滚动区->viewport()->width() - ui->图片滚动区->verticalScrollBar()->sizeHint().width();
        // Shrinks but does not enlarge: 800 pixels of room for a picture 1600 wide gives 0.5, and
        // one 600 wide stays at 1.0. The floor of 100 keeps the scale positive in a very narrow
        // viewport.
        m_scale = std::min(1.0, double(std::max(100, room)) / image.width());
    } else {
        m_scale = kZooms[zoom].chopped(1).toDouble() / 100.0;
    }
    const QSize shown(std::max(1, toView(image.width())), std::max(1, toView(image.height())));
    m_canvas->setPicture(shown == image.size() ? image
                                               : image.scaled(shown, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    // Lines and areas were placed with the old scale, so they have to be worked out again.
    refresh();
}

// Wraps an edit in an undo step without setting the members itself; push does that through redo
// and setEdit. An edit that changes neither the data nor the selected area adds no step, for
// example cutting again with the same result.
void SlicerWindow::change(const Edit& after, const QString& what, int selectedArea, int selectedCut, int mergeKey) {
    const Edit before{m_cuts, m_areas};
    if (after == before && selectedArea == m_selectedArea)
        return;
    m_undo.push(new EditCommand(this, before, after, m_selectedArea, selectedArea, selectedCut, what, mergeKey));
}

void SlicerWindow::setEdit(const Edit& edit, int selectedArea, int selectedCut) {
    m_cuts = edit.cuts;
    m_areas = edit.areas;
    // An index beyond the new lists becomes -1, as a step may leave fewer areas or cuts than the
    // index was meant for.
    m_selectedArea = selectedArea < m_areas.size() ? selectedArea : -1;
    m_selectedCut = selectedCut < m_cuts.size() ? selectedCut : -1;
    refresh();
}

// Rebuilds the canvas marks, slice list, labels and hidden boxes from the members. It has to run
// after any change to the cuts, areas, picture or scale.
void SlicerWindow::refresh() {
    const QImage& image = m_picture.image;
    QList<QRect> rects;
    for (const Area& a : std::as_const(m_areas)) {
        const int left = toView(a.x), top = toView(a.y);
        // Both edges are converted and then subtracted, so areas that touch in the picture also
        // touch on the canvas; scaling the width by itself could leave a gap of one pixel.
        rects.append(QRect(left, top, std::max(1, toView(a.x + a.width) - left), std::max(1, toView(a.y + a.height) - top)));
    }
    m_canvas->setAreas(rects, m_selectedArea);
    const QList<Cut> lines = cutLines();
    QList<SlicerCanvas::Line> shown;
    int through = 0;
    for (const Cut& c : lines) {
        shown.append(SlicerCanvas::Line{toView(c.row), c.throughContent});
        through += c.throughContent ? 1 : 0;
    }
    m_canvas->setCuts(shown, m_selectedCut);

    ui->切片列表->clear();
    if (!image.isNull()) {
        const QList<Slice> slices = slicesOf(image.height(), m_cuts);
        // The worker writes the result until finished is set, so it is not read before then.
        const QList<SliceFile> files = m_lastExport && m_lastExport->finished ? m_lastExport->result.files : QList<SliceFile>();
        const bool written = files.size() == slices.size();
        for (int i = 0; i < slices.size(); ++i) {
            const Slice& s = slices[i];
            QString line = QStringLiteral("%1   %2–%3   高 %4 像素")
                               .arg(i + 1, 2, 10, QLatin1Char('0'))
                               .arg(s.top)
                               .arg(s.top + s.height)
                               .arg(s.height);
            bool large = false;
            // A size is shown only while the slice still matches the one written. Moving a cut
            // takes the sizes off the two slices beside it, and adding one changes the count and
            // takes them all off.
            if (written && files[i].top == s.top && files[i].height == s.height) {
                line += QStringLiteral("   ") + kilobytes(files[i].bytes);
                large = files[i].tooLarge();
                if (large)
                    line += QStringLiteral("   超过3MB");
            }
            // Slice i starts at cut i - 1, and the first slice has no cut above it.
            if (i > 0 && lines[i - 1].throughContent)
                line += QStringLiteral("   上方切线穿过内容");
            ui->切片列表->addItem(line);
            if (large || (i > 0 && lines[i - 1].throughContent))
                ui->切片列表->item(i)->setForeground(QColor(200, 20, 20));
        }
        QString info = QStringLiteral("长图 %1 × %2 像素，共 %3 片").arg(image.width()).arg(image.height()).arg(slices.size());
        if (through > 0)
            info += QStringLiteral("；%1 条红色切线穿过了图片内容").arg(through);
        ui->长图信息标签->setText(info);
        ui->画布状态标签->setText(QStringLiteral("显示比例 %1%　拖动切线可调整，Shift 拖动不吸附；双击添加切线，选中后按 Delete 删除")
                                      .arg(int(std::lround(m_scale * 100))));
    } else {
        ui->长图信息标签->setText(m_files.isEmpty() ? QStringLiteral("请先添加图片") : QStringLiteral("图片无法使用"));
        ui->画布状态标签->setText(m_loading ? QStringLiteral("正在读取图片……") : QStringLiteral("添加图片后，长图显示在这里"));
    }

    // Keeps the text written below from coming back through textChanged, which would clear the
    // selected area and call refresh again.
    m_mirroring = true;
    ui->切线数据->setPlainText(DetailSlicer::writeCuts(m_cuts));
    ui->热区数据->setPlainText(hotspot::HotSpotMap::writeAreas(m_areas));
    m_mirroring = false;
    showSelectedArea();
}

void SlicerWindow::showSelectedArea() {
    const bool any = m_selectedArea >= 0 && m_selectedArea < m_areas.size();
    const Area a = any ? m_areas[m_selectedArea] : Area{};
    // Each typed character comes back here through change and refresh. Setting equal text again
    // would move the cursor to the end in the middle of typing.
    if (ui->热区链接编辑框->text() != a.link) {
        ui->热区链接编辑框->setText(a.link);
        ui->热区链接编辑框->setCursorPosition(0);
    }
    if (ui->热区标题编辑框->text() != a.title)
        ui->热区标题编辑框->setText(a.title);
    // Left alone when no area is selected, because the box then holds the choice for the next
    // drawn area.
    if (any)
        ui->新窗口打开选择框->setChecked(a.target == kNewWindow);
    for (QWidget* w : {static_cast<QWidget*>(ui->热区链接编辑框), static_cast<QWidget*>(ui->热区标题编辑框),
                       static_cast<QWidget*>(ui->删除热区按钮)})
        w->setEnabled(any);
}

// Every check that can refuse comes before m_exporting is set, so leaving early needs no clean-up.
void SlicerWindow::startExport() {
    if (m_exporting)
        return;
    SlicerSettings settings;
    if (auto refusal = DetailSlicer::read(formState(), &settings)) {
        apply(*refusal);
        return;
    }
    if (m_loading) {
        showMessage(Message{QStringLiteral("图片还在读取中，请稍候再导出")});
        return;
    }
    if (m_picture.image.isNull()) {
        showMessage(Message{QStringLiteral("没有可导出的图片")});
        return;
    }
    if (const QString refusal = areasRefusal(m_areas, m_picture.image.size()); !refusal.isEmpty()) {
        apply(Outcome::refuse(refusal, DetailSlicer::kCanvas));
        return;
    }
    const QString folder = settings.folder.isEmpty() ? DetailSlicer::defaultFolder(m_files) : QDir::fromNativeSeparators(settings.folder);
    const QStringList existing = existingOutput(folder);
    if (!existing.isEmpty()) {
        const Message ask{QStringLiteral("文件夹“%1”里已有 %2 个切片文件或 index.html，要用新的切片替换它们吗？")
                              .arg(QDir::toNativeSeparators(folder))
                              .arg(existing.size()),
                          QStringLiteral("信息："), MessageIcon::Question};
        if (platform::showMessage(this, ask, platform::Buttons::OkCancel) != platform::Answer::Ok)
            return;
    }
    const QList<Slice> slices = slicesOf(m_picture.image.height(), m_cuts, m_areas);
    m_exporting = true;
    // Each export gets its own flag and result, so an earlier cancel does not stop this one and
    // the old file sizes disappear from the list.
    m_cancel = std::make_shared<std::atomic<bool>>(false);
    m_lastExport = std::make_shared<ExportJob>();
    ui->导出进度条->setRange(0, int(slices.size()));
    ui->导出进度条->setValue(0);
    ui->导出进度条->setTextVisible(true);
    ui->取消导出按钮->setEnabled(true);
    // The worker holds copies and shared pointers but not the window, so later edits, a new load
    // or closing the window do not change what it reads.
    runInBackground(
        [picture = m_picture.image, slices, folder, output = settings.output, replace = !existing.isEmpty(),
         cancel = m_cancel, progress = m_progress, result = m_lastExport] {
            const std::stop_token stop = currentStopToken();
            result->result = exportSlices(
                picture, slices, folder, output, replace, [cancel, stop] { return *cancel || stop.stop_requested(); },
                [progress](int done, int total) { progress->report(done, total); });
            // Set after the result is complete: the GUI thread takes this flag as leave to read
            // the result, so the two lines must keep their order.
            result->finished = true;
            return DetailSlicer::exportOutcome(result->result, folder);
        },
        ui->导出切片按钮);
}

void SlicerWindow::exportFinished() {
    // Every piece of background work ends here; only the export's own end ends the export.
    if (!m_exporting || !m_lastExport || !m_lastExport->finished)
        return;
    m_exporting = false;
    ui->取消导出按钮->setEnabled(false);
    if (!m_lastExport->result.ok())
        ui->导出进度条->setValue(0);
    // Brings the sizes of the written files into the slice list.
    refresh();
}

} // namespace vorlik::slicer
