#include "ui/UiFont.h"

#include <QApplication>

namespace vorlik {

QFont uiFont() {
    // Micro Hei is what the run script installs; Noto Sans CJK is the usual CJK font of a desktop that
    // lacks it. Either way, characters missing from the first family come from the next.
    QFont font;
    font.setFamilies(
        {QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("Noto Sans CJK SC"), QStringLiteral("Sans Serif")});
    font.setPixelSize(12);
    font.setStyleHint(QFont::SansSerif);
    return font;
}

void useUiFont() {
    QApplication::setFont(uiFont());
}

} // namespace vorlik
