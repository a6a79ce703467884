#pragma once

#include <QList>

class QAbstractButton;
class QUndoStack;
class QWidget;

namespace vorlik {

// A window's undo stack on its two buttons (enabled while there is something to undo or redo) and on
// the keys: Ctrl+Z, Ctrl+Y and the desktop's own, one shortcut each so that no key is claimed twice.
// `boxes` hold text that belongs to what the stack records: they leave those keys to the stack instead
// of undoing their own typing.
void connectUndoKeys(QWidget* window, QUndoStack& stack, QAbstractButton* undo, QAbstractButton* redo,
                     const QList<QWidget*>& boxes);

} // namespace vorlik
