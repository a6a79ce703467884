#pragma once

#include "common/FakeServices.h"
#include "common/TestDoubles.h"
#include "ui/ToolWindow.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

namespace vorlik::testing {

// A control's name as tests write it: a u"" literal, a QString, or an expression that makes one.
class ControlName {
public:
    ControlName(const char16_t* name) : m_name(QString::fromUtf16(name)) {}
    ControlName(const QString& name) : m_name(name) {}
    template <class A, class B> ControlName(const QStringBuilder<A, B>& name) : m_name(name) {}
    operator const QString&() const { return m_name; }
    std::string toStdString() const { return m_name.toStdString(); }

private:
    QString m_name;
};

// One tool window, shown and active, with message boxes and opened links recorded and a known
// clipboard. open() makes the window on `services` (canned answers); open(args...) passes its own.
template <class Window> class WindowFixture : public ::testing::Test {
protected:
    void open() { open(services); }
    template <class... Args> void open(Args&&... args) {
        window = new Window(std::forward<Args>(args)...);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        QGuiApplication::clipboard()->setText(kBefore);
    }
    void TearDown() override { delete window; }

    template <class T = QLineEdit> T* control(const ControlName& name) const {
        T* found = window->template findChild<T*>(name);
        EXPECT_NE(found, nullptr) << name.toStdString();
        return found;
    }
    void setText(const ControlName& name, const QString& text) const {
        if (auto* line = window->template findChild<QLineEdit*>(name))
            line->setText(text);
        else
            control<QPlainTextEdit>(name)->setPlainText(text);
    }
    QString text(const ControlName& name) const {
        if (auto* line = window->template findChild<QLineEdit*>(name))
            return line->text();
        return control<QPlainTextEdit>(name)->toPlainText();
    }
    void click(const ControlName& button) const { QTest::mouseClick(control<QAbstractButton>(button), Qt::LeftButton); }
    // Clicks a button whose work runs in the background and waits until its outcome is applied.
    void clickAndWait(const ControlName& button) const {
        QSignalSpy done(window, &ToolWindow::backgroundWorkDone);
        click(button);
        ASSERT_TRUE(done.wait(15000)) << button.toStdString();
    }
    bool focused(const ControlName& name) const { return QApplication::focusWidget() == control<QWidget>(name); }
    static QString clipboard() { return QGuiApplication::clipboard()->text(); }

    static inline const QString kBefore = QStringLiteral("before");
    fakes::FakeServices services;
    platform::MessageRecorder messages;
    platform::BrowserRecorder browser;
    Window* window = nullptr;
};

} // namespace vorlik::testing
