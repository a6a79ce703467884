#pragma once

class QScreen;
class QWidget;

namespace vorlik::platform {

// Height of the taskbar window. On Windows it is the height of the taskbar's rectangle wherever
// it stands (the full screen height for a taskbar on a side edge). Elsewhere it is the strip that
// the desktop keeps free at the bottom of `screen` (0 when it keeps none).
int taskbarHeight(const QScreen* screen);

// Lets the frameless `window` cast the desktop's drop shadow where the desktop draws one for the
// asking; elsewhere the window manager or compositor decides.
void enableDropShadow(QWidget* window);

} // namespace vorlik::platform
