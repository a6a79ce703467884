#pragma once

#include "common/FakeServices.h"
#include "framework/ui/ToolWindow.h"
#include "video/VideoToolsFixture.h"

#include <QRadioButton>

namespace vorlik::testing {

// A remote-template tool window on canned services: click its button and wait for the fetch.
template <class Window> class RemoteToolFixture : public WindowFixture<Window> {
protected:
    void generateAndWait(const char16_t* button) {
        this->messages.messages.clear();
        QSignalSpy done(this->window, &vorlik::ToolWindow::backgroundWorkDone);
        this->click(button);
        ASSERT_TRUE(done.wait(30000));
    }
    // A click that the form checks refuse at once, without a fetch.
    void clickRefused(const char16_t* button) {
        this->messages.messages.clear();
        this->click(button);
    }
    using WindowFixture<Window>::setText;
    void setText(const QString& name, const QString& text) const {
        WindowFixture<Window>::setText(reinterpret_cast<const char16_t*>(name.utf16()), text);
    }
    void choose(const char16_t* radio) { this->template control<QRadioButton>(radio)->setChecked(true); }

    fakes::FakeServices services;
};

} // namespace vorlik::testing
