#pragma once

#include "history/HistoryStore.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

namespace Ui {
class HistoryWindow;
}

namespace vorlik {
class FormState;
struct Outcome;
class ToolWindow;
} // namespace vorlik

namespace vorlik::history {

class HistoryModel;
struct Restored;

// What a tool window's applied outcome leaves in the history: the form that produced it (the window's
// appliedForm, not the form as it is once applied) and the button pressed; nothing when it copied nothing.
std::optional<Entry> entryFor(const QString& tool, const FormState& form, const QString& button,
                              const Outcome& outcome);

// Enters kept values into a tool window as a seller would (its reactions run); radio buttons are
// chosen, never cleared. Returns the values that did not fit (a control renamed since), one per line.
QStringList enterValues(ToolWindow& window, const QList<Value>& values);

// "代码历史": the kept snippets newest first, filtered by tool and text, with 复制, 重新编辑, 删除,
// 清空, and the "从代码还原" box that reads a pasted snippet back into the tool that made it.
class HistoryWindow : public QWidget {
    Q_OBJECT
public:
    // Opens (or raises) a tool's window by its caption; nullptr when there is no such tool.
    using OpenTool = std::function<ToolWindow*(const QString& tool)>;
    // What reading a snippet back gave: nothing, with `error` set, when it matches no template.
    using Restored = std::function<void(const std::optional<history::Restored>& restored, const QString& error)>;
    // Reads a pasted snippet back and calls `done` on this thread, at once or once the tools' patterns are
    // learnt (the first time, that takes a moment).
    using Restore = std::function<void(const QString& snippet, Restored done)>;

    // Whether what was read makes the snippet again: calls `then` on this thread with what was read, the
    // boxes whose values do not give the snippet back emptied (Restored::unreproduced).
    using Check = std::function<void(const history::Restored& restored, const QString& snippet,
                                     std::function<void(const history::Restored& checked)> then)>;

    explicit HistoryWindow(const QString& path, OpenTool openTool, Restore restore, Check check = {},
                           QWidget* parent = nullptr);
    ~HistoryWindow() override;

    Ui::HistoryWindow& form() const { return *ui; }
    Store& store() { return m_store; }
    // Reads the list again under the current filter, keeping the selected entry where it still shows.
    void refresh();
    // The entry of the selected row; 0 when none is selected.
    qint64 selectedId() const;

signals:
    void closed();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void showSelected();
    void copySelected();
    void editSelected();
    void deleteSelected();
    void clearAll();
    void restorePasted();
    void enterRestored(const history::Restored& restored);
    void fillToolFilter();
    void sayProblem();

    std::unique_ptr<Ui::HistoryWindow> ui;
    Store m_store;
    OpenTool m_openTool;
    Restore m_restore;
    Check m_check;
    HistoryModel* m_model = nullptr;
    QString m_lastProblem;
};

} // namespace vorlik::history
