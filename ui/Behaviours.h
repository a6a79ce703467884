#pragma once

#include <QString>

class QLabel;
class QLineEdit;
class QWidget;

// Recurring behaviours of input boxes and labels; each attaches to any named control.
namespace vorlik::behaviour {

// Releasing the left mouse button in the box selects its whole text.
void selectAllOnClick(QWidget* box);

// Double-click empties the box and gives it the focus; hovering shows "双击清空！".
void doubleClickClears(QWidget* box);

// A prompt label lying over a content box: shown only while the box is empty and has no focus. A click
// on the label gives the box the focus.
void hintLabel(QLabel* label, QWidget* box);

// A picture address box refuses HTML: typing "<" empties the box with a message.
void imageAddressGuard(QLineEdit* box);

// A link label whose two colours change at random every 100 ms; a click opens `address`.
void flashingLink(QLabel* label, const QString& address);

// The "查看示例" label: a click opens the example picture.
void exampleLabel(QLabel* label);

// Any label that opens `address` when clicked.
void linkLabel(QLabel* label, const QString& address);

} // namespace vorlik::behaviour
