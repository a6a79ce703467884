/*
 * Opens one tool window for a test and works it by the object names of its controls. A test calls
 * open() before any helper that looks a control up, since the search starts from the window made
 * there. TearDown() deletes whatever the pointer still holds, so a test whose window deletes
 * itself must set it to null first.
 */
#pragma once

#include "platform/TestDoubles.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

namespace vorlik::testing {

// One tool window, shown and active, with message boxes recorded and a known clipboard.
template <class Window> class WindowFixture : public ::testing::Test {
protected:
    template <class... Args> void open(Args&&... args) {
        window = new Window(std::forward<Args>(args)...);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        // Set after the window is active, so a window that reads the clipboard while opening sees
        // the earlier content, and any later change from this text shows a write.
        QGuiApplication::clipboard()->setText(kBefore);
    }
    void TearDown() override { delete window; }

    template <class T = QLineEdit> T* control(const char16_t* name) const {
        T* found = window->template findChild<T*>(QString::fromUtf16(name));
        EXPECT_NE(found, nullptr) << QString::fromUtf16(name).toStdString();
        return found;
    }
    void setText(const char16_t* name, const QString& text) const {
        if (auto* line = window->template findChild<QLineEdit*>(QString::fromUtf16(name)))
            line->setText(text);
        else
            control<QPlainTextEdit>(name)->setPlainText(text);
    }
    void click(const char16_t* button) const { QTest::mouseClick(control<QPushButton>(button), Qt::LeftButton); }
    bool focused(const char16_t* name) const { return QApplication::focusWidget() == control<QWidget>(name); }
    static QString clipboard() { return QGuiApplication::clipboard()->text(); }

    static inline const QString kBefore = QStringLiteral("before");
    platform::MessageRecorder messages;
    Window* window = nullptr;
};

} // namespace vorlik::testing
