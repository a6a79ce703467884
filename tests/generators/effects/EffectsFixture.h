#pragma once

#include "common/WindowFixture.h"
#include "ui/ToolWindow.h"

#include <QRadioButton>

namespace vorlik::testing {

// A remote-template tool window on canned services: click its button and wait for the fetch.
template <class Window> class RemoteToolFixture : public WindowFixture<Window> {
protected:
    void generateAndWait(const ControlName& button) {
        this->messages.messages.clear();
        QSignalSpy done(this->window, &vorlik::ToolWindow::backgroundWorkDone);
        this->click(button);
        ASSERT_TRUE(done.wait(30000));
    }
    // A click that the form checks refuse at once, without a fetch.
    void clickRefused(const ControlName& button) {
        this->messages.messages.clear();
        this->click(button);
    }
    void choose(const ControlName& radio) { this->template control<QRadioButton>(radio)->setChecked(true); }
};

} // namespace vorlik::testing
