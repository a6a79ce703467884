#pragma once

#include "framework/Text.h"

#include <QRegularExpression>
#include <QString>

#include <optional>

namespace vorlik::effects {

// A number typed for a page widget's configuration, which the widget reads as a script object literal:
// anything but a plain number there stops the widget on the page. Full-width digits (what a Chinese
// input method types) count as the digits they show; blanks around it and a leading "+" are dropped.
// Nothing when the text is empty or not a plain number.
inline std::optional<QString> scriptNumber(const QString& typed) {
    QString folded;
    for (const QChar c : typed)
        folded += (c.unicode() >= 0xFF01 && c.unicode() <= 0xFF5E) ? QChar(c.unicode() - 0xFEE0)
                  : c == QChar(0x3000)                             ? QChar(u' ')
                                                                   : c;
    folded = folded.trimmed();
    static const QRegularExpression number(QStringLiteral("^[-+]?(\\d+\\.?\\d*|\\.\\d+)$"));
    if (folded.isEmpty() || !number.match(folded).hasMatch())
        return std::nullopt;
    const double value = text::toNumber(folded);
    return text::fromNumber(value == 0 ? 0.0 : value); // no "-0" in the configuration
}

} // namespace vorlik::effects
