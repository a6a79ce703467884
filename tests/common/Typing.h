#pragma once

#include <QString>
#include <QTest>
#include <QWidget>

namespace vorlik::testing {

// Typing, key by key; characters beyond ASCII arrive as an input method delivers them, as key text.
inline void type(QWidget* box, const QString& text) {
    for (const QChar c : text) {
        if (c.unicode() < 0x80)
            QTest::keyClick(box, char(c.unicode()));
        else
            QTest::sendKeyEvent(QTest::Click, box, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

} // namespace vorlik::testing
