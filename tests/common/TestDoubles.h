#pragma once

#include "platform/Desktop.h"

#include <QList>
#include <QStringList>

// Doubles of the desktop seams (platform/Desktop.h) for tests and benchmarks, in the seams' namespace.
namespace vorlik::platform {

// Records every message box instead of showing it and answers at once (OK unless told otherwise).
// Lives as long as a test needs it; restores the real desktop when it goes.
class MessageRecorder {
public:
    MessageRecorder() {
        setMessageHook([this](const Message& m, Buttons b) {
            messages.append(m);
            buttons.append(b);
            return answers.isEmpty() ? Answer::Ok : answers.takeFirst();
        });
    }
    ~MessageRecorder() { setMessageHook({}); }
    MessageRecorder(const MessageRecorder&) = delete;
    MessageRecorder& operator=(const MessageRecorder&) = delete;

    QStringList texts() const {
        QStringList t;
        for (const Message& m : messages)
            t.append(m.text);
        return t;
    }
    QString last() const { return messages.isEmpty() ? QString() : messages.last().text; }

    QList<Message> messages;
    QList<Buttons> buttons;
    QList<Answer> answers; // answers to give, in order; OK once they run out
};

// Records the addresses that would open in the default browser.
class BrowserRecorder {
public:
    BrowserRecorder() {
        setOpenHook([this](const QString& a) { opened.append(a); });
    }
    ~BrowserRecorder() { setOpenHook({}); }
    BrowserRecorder(const BrowserRecorder&) = delete;
    BrowserRecorder& operator=(const BrowserRecorder&) = delete;

    QStringList opened;
};

} // namespace vorlik::platform
