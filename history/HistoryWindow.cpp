/*
 * Lists the kept snippets and takes them back out: to the clipboard, into a tool window, or from
 * pasted code into the tool that made it. refresh() reads the filtered rows from the store into
 * the table model; rows are short, so the full entry is fetched by its id when one is shown,
 * copied or edited. A store call sets the store's problem text anew, so sayProblem() has to run
 * before the next call. Pasted code travels through callbacks: m_restore, resolveTies, m_check
 * where one is set, then enterRestored. entryFor and enterValues convert between a form and its
 * kept values.
 */
#include "history/HistoryWindow.h"

#include "framework/Outcome.h"
#include "ui/ToolWindow.h"
#include "history/Restore.h"
#include "platform/Desktop.h"
#include "ui_HistoryWindow.h"

#include <QAbstractTableModel>
#include <QCloseEvent>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPointer>
#include <QPushButton>

namespace vorlik::history {

// A flat table whose rows are replaced as a whole. Table row n is rows()[n]; selectedId and
// refresh rely on that, so a sorting proxy put between model and view would need its indexes
// mapped.
class HistoryModel : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;

    void setRows(QList<Row> rows) {
        beginResetModel();
        m_rows = std::move(rows);
        endResetModel();
    }
    const QList<Row>& rows() const { return m_rows; }

    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(m_rows.size()); }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : 3; }

    QVariant data(const QModelIndex& index, int role) const override {
        if (role != Qt::DisplayRole || !index.isValid())
            return {};
        const Row& row = m_rows.at(index.row());
        switch (index.column()) {
        case 0:
            return row.tool;
        case 1:
            return row.time.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        default:
            // Line breaks and runs of blanks become single spaces, so that a snippet starting on
            // several lines still reads as one table line.
            return row.head.simplified();
        }
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
            return {};
        static const QString titles[] = {QStringLiteral("工具"), QStringLiteral("时间"), QStringLiteral("代码")};
        // Indexed by section without a check: the titles and the 3 in columnCount have to change
        // together.
        return titles[section];
    }

private:
    QList<Row> m_rows;
};

// Keeps the values in the order of state.names(), which enterValues follows again within each
// pass. The entry's id and time stay unset here.
std::optional<Entry> entryFor(const QString& tool, const FormState& state, const QString& button,
                              const Outcome& outcome) {
    if (outcome.refused() || !outcome.clipboard || outcome.clipboard->isEmpty())
        return std::nullopt;
    using Kind = FormState::Field::Kind;
    Entry entry;
    entry.tool = tool;
    entry.button = button;
    entry.snippet = *outcome.clipboard;
    for (const QString& name : state.names()) {
        const FormState::Field& f = *state.field(name);
        switch (f.kind) {
        case Kind::Check:
            entry.values.append({name, QStringLiteral("check"), f.checked ? QStringLiteral("1") : QStringLiteral("0")});
            break;
        case Kind::Radio:
            // An unchosen radio button is kept as "0" as well; enterValues passes over it and
            // enters just the chosen one.
            entry.values.append({name, QStringLiteral("radio"), f.checked ? QStringLiteral("1") : QStringLiteral("0")});
            break;
        case Kind::Combo:
            entry.values.append({name, QStringLiteral("combo"), f.text});
            break;
        case Kind::Text:
            entry.values.append({name, QStringLiteral("text"), f.text});
            break;
        case Kind::Label: // the window's own texts (captions, results it shows), not the seller's
            break;
        }
    }
    return entry;
}

QStringList enterValues(ToolWindow& window, const QList<Value>& values) {
    QStringList problems;
    // Radio buttons first: a choice may show or fill other boxes, which the kept texts then set.
    for (int pass = 0; pass < 2; ++pass) {
        for (const Value& v : values) {
            const bool choice = v.kind == u"radio" || v.kind == u"check" || v.kind == u"combo";
            // Pass 0 takes radio buttons, check boxes and combo boxes, pass 1 the rest. For text
            // "950", radio "1", radio "0" and check "0", the first pass enters radio "1" and check
            // "0", the second the text. A check box is entered even when "0", since the tool may
            // open with it ticked.
            if ((pass == 0) != choice || v.kind == u"label" || (v.kind == u"radio" && v.value != u"1"))
                continue;
            QString error;
            // A value that does not fit is noted and the others are still entered.
            if (!window.enter(v.name, v.value, &error))
                problems.append(error);
        }
    }
    return problems;
}

HistoryWindow::HistoryWindow(const QString& path, OpenTool openTool, Restore restore, Check check, QWidget* parent)
    : QWidget(parent), ui(std::make_unique<Ui::HistoryWindow>()), m_store(path), m_openTool(std::move(openTool)),
      m_restore(std::move(restore)), m_check(std::move(check)) {
    ui->setupUi(this);
    setFixedSize(size());
    m_model = new HistoryModel(this);
    QTableView* list = ui->历史列表框;
    list->setModel(m_model);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->verticalHeader()->hide();
    list->horizontalHeader()->setStretchLastSection(true);
    list->setColumnWidth(0, 130);
    list->setColumnWidth(1, 150);
    list->setWordWrap(false);

    connect(ui->工具筛选组合框, &QComboBox::currentIndexChanged, this, &HistoryWindow::refresh);
    connect(ui->查找编辑框, &QLineEdit::textChanged, this, &HistoryWindow::refresh);
    // setModel above creates the selection model, so this connection must come after it; setting
    // another model later would leave it on the old one.
    connect(list->selectionModel(), &QItemSelectionModel::selectionChanged, this, &HistoryWindow::showSelected);
    connect(list, &QAbstractItemView::doubleClicked, this, &HistoryWindow::editSelected);
    connect(ui->复制按钮, &QAbstractButton::clicked, this, &HistoryWindow::copySelected);
    connect(ui->重新编辑按钮, &QAbstractButton::clicked, this, &HistoryWindow::editSelected);
    connect(ui->删除按钮, &QAbstractButton::clicked, this, &HistoryWindow::deleteSelected);
    connect(ui->清空按钮, &QAbstractButton::clicked, this, &HistoryWindow::clearAll);
    connect(ui->还原按钮, &QAbstractButton::clicked, this, &HistoryWindow::restorePasted);
    refresh();
}

// Defined here because the header only declares Ui::HistoryWindow, and the unique_ptr needs the
// complete type to delete it.
HistoryWindow::~HistoryWindow() = default;

void HistoryWindow::fillToolFilter() {
    QComboBox* box = ui->工具筛选组合框;
    // Item 0 stands for all tools and is carried as an empty string, as Store::list expects; an
    // empty box (index -1) counts the same.
    const QString current = box->currentIndex() > 0 ? box->currentText() : QString();
    QStringList tools = m_store.tools();
    // A tool whose last entry was just deleted stays in the box while it is the filter, so the
    // filter does not jump to all tools by itself.
    if (!current.isEmpty() && !tools.contains(current))
        tools.append(current);
    QStringList items{QStringLiteral("全部工具")};
    items += tools;
    QStringList shown;
    for (int i = 0; i < box->count(); ++i)
        shown.append(box->itemText(i));
    if (shown == items)
        return;
    // Clearing and filling the box changes its current index, which is connected to refresh, which
    // calls this method: without the blocker it would re-enter itself on a half-filled box.
    const QSignalBlocker quiet(box);
    box->clear();
    box->addItems(items);
    box->setCurrentIndex(current.isEmpty() ? 0 : int(items.indexOf(current)));
}

void HistoryWindow::refresh() {
    // Taken before setRows, because the model reset drops the view's selection.
    const qint64 selected = selectedId();
    fillToolFilter();
    const QString tool = ui->工具筛选组合框->currentIndex() > 0 ? ui->工具筛选组合框->currentText() : QString();
    m_model->setRows(m_store.list(tool, ui->查找编辑框->text()));
    // Must come before a row is selected or showSelected runs: both lead to m_store.get, which
    // would replace the problem left by list.
    sayProblem();
    ui->条数标签->setText(QStringLiteral("共 %1 条").arg(m_model->rows().size()));
    for (qsizetype i = 0; i < m_model->rows().size(); ++i)
        if (m_model->rows()[i].id == selected) {
            // Selecting the row emits selectionChanged, which runs showSelected, hence the return
            // without calling it.
            ui->历史列表框->selectRow(int(i));
            return;
        }
    // A model reset clears the selection without emitting selectionChanged, so the preview and
    // buttons would otherwise go on showing an entry that is no longer selected.
    showSelected();
}

qint64 HistoryWindow::selectedId() const {
    const QModelIndexList rows = ui->历史列表框->selectionModel()->selectedRows();
    if (rows.isEmpty())
        return 0;
    // value() gives a default Row, with id 0, for a row outside the list.
    return m_model->rows().value(rows.first().row()).id;
}

void HistoryWindow::showSelected() {
    const qint64 id = selectedId();
    const std::optional<Entry> entry = id ? m_store.get(id) : std::nullopt;
    ui->代码显示框->setPlainText(entry ? entry->snippet : QString());
    for (QWidget* b : {static_cast<QWidget*>(ui->复制按钮), static_cast<QWidget*>(ui->重新编辑按钮),
                       static_cast<QWidget*>(ui->删除按钮)})
        b->setEnabled(entry.has_value());
}

void HistoryWindow::copySelected() {
    if (const std::optional<Entry> entry = m_store.get(selectedId())) {
        // Copied from the stored entry and not from the display box, since a text box need not
        // give line breaks back as they were kept.
        platform::setClipboardText(entry->snippet);
        platform::showMessage(this, Message{QStringLiteral("已复制到剪贴板")});
    }
    sayProblem();
}

void HistoryWindow::editSelected() {
    const std::optional<Entry> entry = m_store.get(selectedId());
    sayProblem();
    // A double click gets here whatever the state of the edit button, so a missing entry has to be
    // handled.
    if (!entry)
        return;
    ToolWindow* window = m_openTool ? m_openTool(entry->tool) : nullptr;
    if (!window) {
        platform::showMessage(this, Message{QStringLiteral("找不到工具“%1”，无法重新编辑。").arg(entry->tool),
                                            QStringLiteral("信息："), MessageIcon::Warning});
        return;
    }
    const QStringList problems = enterValues(*window, entry->values);
    if (!problems.isEmpty())
        platform::showMessage(window, Message{QStringLiteral("有些内容没能填回（工具已改动）：\n") + problems.join(u'\n'),
                                              QStringLiteral("信息："), MessageIcon::Warning});
}

void HistoryWindow::deleteSelected() {
    // Read before the question is asked, so what is deleted is the entry selected at that moment.
    const qint64 id = selectedId();
    if (!id)
        return;
    const Message ask{QStringLiteral("确定要删除选中的这条代码历史吗？删除后无法恢复。"), QStringLiteral("删除这条代码历史？"),
                      MessageIcon::Question};
    if (platform::showMessage(this, ask, platform::Buttons::OkCancel) != platform::Answer::Ok)
        return;
    m_store.remove(id);
    sayProblem(); // before the list is read again, which sets the store's problem anew
    refresh();
}

// Empties the whole history, whatever filter the list is under.
void HistoryWindow::clearAll() {
    const Message ask{QStringLiteral("确定要清空全部代码历史吗？清空后无法恢复。"), QStringLiteral("清空全部代码历史？"),
                      MessageIcon::Question};
    if (platform::showMessage(this, ask, platform::Buttons::OkCancel) != platform::Answer::Ok)
        return;
    m_store.clear();
    sayProblem();
    refresh();
}

void HistoryWindow::restorePasted() {
    const QString snippet = ui->还原代码编辑框->toPlainText();
    if (snippet.trimmed().isEmpty()) {
        platform::showMessage(this, Message{QStringLiteral("请先粘贴要还原的代码"), QStringLiteral("信息："),
                                            MessageIcon::Warning});
        return;
    }
    if (!m_restore)
        return;
    // The first restore learns every tool's templates off this thread; the window stays usable meanwhile.
    QPushButton* button = ui->还原按钮;
    // Blocks a second restore while one is under way. It has to precede the m_restore call, which
    // may call back at once: disabling afterwards would leave the button dead. Both the failure
    // branch below and enterRestored turn it on again.
    button->setEnabled(false);
    button->setText(QStringLiteral("正在读取模板…"));
    // The answer may come after the window is gone; the QPointer is then null, where a captured
    // `this` would dangle. The check further down is a second wait and tests it again.
    QPointer<HistoryWindow> self(this);
    m_restore(snippet, [self, snippet](std::optional<history::Restored> restored, const QString& error) {
        if (!self)
            return;
        if (!restored) {
            self->ui->还原按钮->setEnabled(true);
            self->ui->还原按钮->setText(QStringLiteral("还原到工具"));
            platform::showMessage(self, Message{error, QStringLiteral("信息："), MessageIcon::Warning});
            return;
        }
        // Before the check, because settling a tie can change a value, and the check must see the
        // values that will be entered.
        resolveTies(*restored, self->m_store);
        if (!self->m_check)
            return self->enterRestored(*restored);
        self->m_check(*restored, snippet, [self](const history::Restored& checked) {
            if (self)
                self->enterRestored(checked);
        });
    });
}

void HistoryWindow::enterRestored(const history::Restored& restored) {
    // Ahead of the early return, so the button comes back even when no tool window opens.
    ui->还原按钮->setEnabled(true);
    ui->还原按钮->setText(QStringLiteral("还原到工具"));
    ToolWindow* window = m_openTool ? m_openTool(restored.tool) : nullptr;
    if (!window)
        return;
    const QStringList problems = enterValues(*window, restored.values);
    if (!problems.isEmpty())
        platform::showMessage(window, Message{QStringLiteral("有些内容没能填回：\n") + problems.join(u'\n'),
                                              QStringLiteral("信息："), MessageIcon::Warning});
    // Remarks, boxes to type again and boxes the check emptied are gathered into one message,
    // shown after the values are in.
    QStringList notes = restored.notes;
    if (!restored.retype.isEmpty())
        notes.append(retypeNote(restored.retype));
    if (!restored.unreproduced.isEmpty())
        notes.append(unreproducedNote(restored.unreproduced));
    if (!notes.isEmpty())
        platform::showMessage(window, Message{notes.join(u'\n'), QStringLiteral("信息："), MessageIcon::Information});
}

void HistoryWindow::sayProblem() {
    // Each problem once: a locked or damaged file would otherwise speak at every keystroke.
    const QString problem = m_store.problem();
    if (problem.isEmpty() || problem == m_lastProblem)
        return;
    // Stored before the message is shown, so a refresh arriving while it is open does not repeat
    // it. A later success does not clear it: problems A, A, B, A give three messages.
    m_lastProblem = problem;
    platform::showMessage(this, Message{problem, QStringLiteral("信息："), MessageIcon::Warning});
}

void HistoryWindow::closeEvent(QCloseEvent* event) {
    QWidget::closeEvent(event);
    // The base handler has had its say by now; a close that was ignored leaves the window open and
    // emits nothing.
    if (event->isAccepted())
        emit closed();
}

} // namespace vorlik::history
