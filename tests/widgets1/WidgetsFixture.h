#pragma once

#include "common/FakeServices.h"
#include "framework/ui/ToolWindow.h"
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

// One shop-widget window on canned services, shown and active, with message boxes and opened links
// recorded and a known clipboard.
template <class Window> class WidgetWindowTest : public ::testing::Test {
protected:
    void open() {
        window = new Window(services);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        QGuiApplication::clipboard()->setText(kBefore);
    }
    void TearDown() override { delete window; }

    template <class T = QLineEdit> T* control(const QString& name) const {
        T* found = window->template findChild<T*>(name);
        EXPECT_NE(found, nullptr) << name.toStdString();
        return found;
    }
    void setText(const QString& name, const QString& text) const {
        if (auto* line = window->template findChild<QLineEdit*>(name))
            line->setText(text);
        else
            control<QPlainTextEdit>(name)->setPlainText(text);
    }
    QString text(const QString& name) const {
        if (auto* line = window->template findChild<QLineEdit*>(name))
            return line->text();
        return control<QPlainTextEdit>(name)->toPlainText();
    }
    void click(const QString& button) const { QTest::mouseClick(control<QAbstractButton>(button), Qt::LeftButton); }
    // Clicks a button whose work runs in the background and waits until its outcome is applied.
    void clickAndWait(const QString& button) const {
        QSignalSpy done(window, &ToolWindow::backgroundWorkDone);
        click(button);
        ASSERT_TRUE(done.wait(15000)) << button.toStdString();
    }
    bool focused(const QString& name) const { return QApplication::focusWidget() == control<QWidget>(name); }
    static QString clipboard() { return QGuiApplication::clipboard()->text(); }

    static inline const QString kBefore = QStringLiteral("before");
    fakes::FakeServices services;
    platform::MessageRecorder messages;
    platform::BrowserRecorder browser;
    Window* window = nullptr;
};

} // namespace vorlik::testing
