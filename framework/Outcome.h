#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace vorlik {

enum class MessageIcon { None, Information, Warning, Question, Critical };

struct Message {
    QString text;
    QString caption = QStringLiteral("信息：");
    MessageIcon icon = MessageIcon::None;
};

// What a tool's logic asks its window to do. A refusal shows its message and then touches the
// fields; a delivery writes the fields and the clipboard, opens links, then shows its messages.
struct Outcome {
    enum class Kind { Refusal, Delivery };

    // The window itself takes the focus (no field does).
    static inline const QString kWindow = QStringLiteral("@window");

    Kind kind = Kind::Delivery;
    QList<Message> messages;                 // shown one after the other, each modal
    QList<std::pair<QString, QString>> edits; // control name -> new text (edit boxes and labels)
    QStringList selectAll;                   // controls whose whole text gets selected
    QString focus;                           // control (or kWindow) that gets the focus last
    std::optional<QString> clipboard;        // plain text for the clipboard
    QStringList links;                       // addresses opened in the default browser
    std::optional<std::pair<QString, int>> page; // tab control name -> page index to show
    // The few places where a tool's order runs the other way: a refusal that turns to the page before
    // its message (the seller reads it beside the box it names), a delivery whose links open only once
    // its message has been read.
    bool pageBeforeMessages = false;
    bool linksAfterMessages = false;
    // Remarks beside a delivered result for a reader of the command line, who sees neither labels nor
    // message boxes: what was found, or that there was nothing to change. A window shows the same
    // through its labels and messages; a delivery that copies nothing and has no message of its own
    // shows its remarks as its message.
    QStringList notes;

    bool refused() const { return kind == Kind::Refusal; }
    // A delivery with nothing to copy and nothing to say of its own: only its remarks tell the seller.
    bool deliversNothing() const { return !refused() && !clipboard && messages.isEmpty(); }
    // The message boxes a window shows for this outcome, in order.
    QList<Message> shownMessages() const {
        if (!deliversNothing())
            return messages;
        QList<Message> shown;
        for (const QString& note : notes)
            shown.append(Message{note});
        return shown;
    }

    static Outcome refuse(const QString& text, const QString& focus, MessageIcon icon = MessageIcon::None,
                          const QString& caption = QStringLiteral("信息：")) {
        Outcome o;
        o.kind = Kind::Refusal;
        o.messages.append(Message{text, caption, icon});
        o.focus = focus;
        return o;
    }
    static Outcome deliver(const QString& clipboardText, const QString& message) {
        Outcome o;
        o.clipboard = clipboardText;
        o.messages.append(Message{message});
        return o;
    }
    // A generation whose template could not be fetched from the template server says so and changes
    // nothing: an empty template must never reach the clipboard under a success message.
    static inline const QString kTemplateUnavailable = QStringLiteral("获取代码模板失败，请检查网络连接后重试！");
    static Outcome templateUnavailable() { return refuse(kTemplateUnavailable, QString(), MessageIcon::Warning); }

    Outcome& edit(const QString& control, const QString& text) {
        edits.append({control, text});
        return *this;
    }
    Outcome& note(const QString& text) {
        notes.append(text);
        return *this;
    }
};

} // namespace vorlik
