/*
 * Routes undo and redo to one QUndoStack from two buttons and two window shortcuts, while an event
 * filter keeps chosen boxes from taking those keys for their own text history.
 */
#include "ui/UndoKeys.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QShortcut>
#include <QUndoStack>
#include <QWidget>

namespace vorlik {
namespace {

// Turns a box's claim on the undo and redo keys down, so that the window's shortcut gets them.
class LeaveUndoKeys : public QObject {
public:
    using QObject::QObject;

protected:
    // Qt offers a key to the focused box as ShortcutOverride first; returning true without
    // accepting the event hides the offer from the box, so the key goes on to the shortcut.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::ShortcutOverride) {
            const auto* key = static_cast<QKeyEvent*>(event);
            // Ctrl+Y is tested by itself because the platform's redo bindings may lack it; keep
            // this test in step with the redo shortcut's keys.
            if (key->matches(QKeySequence::Undo) || key->matches(QKeySequence::Redo) ||
                key->keyCombination() == QKeyCombination(Qt::ControlModifier, Qt::Key_Y))
                return true;
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

void connectUndoKeys(QWidget* window, QUndoStack& stack, QAbstractButton* undo, QAbstractButton* redo,
                     const QList<QWidget*>& boxes) {
    QObject::connect(undo, &QAbstractButton::clicked, &stack, &QUndoStack::undo);
    QObject::connect(redo, &QAbstractButton::clicked, &stack, &QUndoStack::redo);
    QObject::connect(&stack, &QUndoStack::canUndoChanged, undo, &QWidget::setEnabled);
    QObject::connect(&stack, &QUndoStack::canRedoChanged, redo, &QWidget::setEnabled);
    // The stack signals only changes, so the starting state is set by hand.
    undo->setEnabled(stack.canUndo());
    redo->setEnabled(stack.canRedo());
    auto* undoKeys = new QShortcut(window);
    undoKeys->setKeys(QKeySequence::Undo);
    QObject::connect(undoKeys, &QShortcut::activated, &stack, &QUndoStack::undo);
    QList<QKeySequence> redoKeys = QKeySequence::keyBindings(QKeySequence::Redo);
    // Bindings of just Ctrl+Shift+Z become two keys; a list already holding Ctrl+Y stays
    // unchanged.
    if (!redoKeys.contains(QKeySequence(Qt::CTRL | Qt::Key_Y)))
        redoKeys.append(QKeySequence(Qt::CTRL | Qt::Key_Y));
    auto* redoShortcut = new QShortcut(window);
    redoShortcut->setKeys(redoKeys);
    QObject::connect(redoShortcut, &QShortcut::activated, &stack, &QUndoStack::redo);
    // One filter, owned by the window, serves every box.
    auto* filter = new LeaveUndoKeys(window);
    for (QWidget* box : boxes)
        box->installEventFilter(filter);
}

} // namespace vorlik
