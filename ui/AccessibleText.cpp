#include "ui/AccessibleText.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>

namespace vorlik {

namespace {

// What an assistive client sees of a QPlainTextEdit: its text, cursor and selection, read and changed
// at offsets that are first brought inside the text (an offset past the end means the end).
class AccessiblePlainText final : public QAccessibleWidget,
                                  public QAccessibleTextInterface,
                                  public QAccessibleEditableTextInterface {
public:
    explicit AccessiblePlainText(QPlainTextEdit* edit) : QAccessibleWidget(edit, QAccessible::EditableText) {}

    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        if (type == QAccessible::EditableTextInterface && !edit()->isReadOnly())
            return static_cast<QAccessibleEditableTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.multiLine = true;
        s.selectableText = true;
        s.readOnly = edit()->isReadOnly();
        s.editable = !s.readOnly;
        return s;
    }

    QString text(QAccessible::Text t) const override {
        return t == QAccessible::Value ? edit()->toPlainText() : QAccessibleWidget::text(t);
    }

    void setText(QAccessible::Text t, const QString& text) override {
        if (t == QAccessible::Value && !edit()->isReadOnly())
            edit()->setPlainText(text);
        else
            QAccessibleWidget::setText(t, text);
    }

    // The text interface.
    int characterCount() const override { return std::max(0, document()->characterCount() - 1); }

    QString text(int startOffset, int endOffset) const override {
        QString selected = span(startOffset, endOffset).selectedText();
        selected.replace(QChar::ParagraphSeparator, u'\n');
        return selected;
    }

    int cursorPosition() const override { return edit()->textCursor().position(); }

    void setCursorPosition(int position) override { edit()->setTextCursor(at(position)); }

    int selectionCount() const override { return edit()->textCursor().hasSelection() ? 1 : 0; }

    void selection(int selectionIndex, int* startOffset, int* endOffset) const override {
        const QTextCursor cursor = edit()->textCursor();
        const bool has = selectionIndex == 0 && cursor.hasSelection();
        *startOffset = has ? cursor.selectionStart() : 0;
        *endOffset = has ? cursor.selectionEnd() : 0;
    }

    void addSelection(int startOffset, int endOffset) override { setSelection(0, startOffset, endOffset); }

    void setSelection(int selectionIndex, int startOffset, int endOffset) override {
        if (selectionIndex == 0)
            edit()->setTextCursor(span(startOffset, endOffset));
    }

    void removeSelection(int selectionIndex) override {
        if (selectionIndex != 0)
            return;
        QTextCursor cursor = edit()->textCursor();
        cursor.clearSelection();
        edit()->setTextCursor(cursor);
    }

    QRect characterRect(int offset) const override {
        const QTextCursor cursor = at(offset);
        QRect r = edit()->cursorRect(cursor);
        const QChar c = document()->characterAt(cursor.position());
        r.setWidth(std::max(1, edit()->fontMetrics().horizontalAdvance(c.isPrint() ? c : QChar(u' '))));
        return QRect(edit()->viewport()->mapToGlobal(r.topLeft()), r.size());
    }

    int offsetAtPoint(const QPoint& point) const override {
        const QPoint local = edit()->viewport()->mapFromGlobal(point);
        if (!edit()->viewport()->rect().contains(local))
            return -1;
        return edit()->cursorForPosition(local).position();
    }

    void scrollToSubstring(int startIndex, int endIndex) override {
        // The end first, then the start, so that the start shows when the two do not fit together.
        const QTextCursor keep = edit()->textCursor();
        edit()->setTextCursor(at(endIndex));
        edit()->ensureCursorVisible();
        edit()->setTextCursor(at(startIndex));
        edit()->ensureCursorVisible();
        edit()->setTextCursor(keep);
    }

    QString attributes(int offset, int* startOffset, int* endOffset) const override {
        // Plain text has one format throughout: the box's font.
        Q_UNUSED(offset);
        *startOffset = 0;
        *endOffset = characterCount();
        const QFont font = edit()->font();
        return QStringLiteral("font-family:\"%1\";font-size:%2pt;").arg(font.family()).arg(font.pointSizeF());
    }

    // The editable text interface (offered only while the box is not read-only).
    void deleteText(int startOffset, int endOffset) override {
        QTextCursor cursor = span(startOffset, endOffset);
        cursor.removeSelectedText();
    }

    void insertText(int offset, const QString& text) override {
        QTextCursor cursor = at(offset);
        cursor.insertText(text);
    }

    void replaceText(int startOffset, int endOffset, const QString& text) override {
        QTextCursor cursor = span(startOffset, endOffset);
        cursor.insertText(text);
    }

private:
    QPlainTextEdit* edit() const { return static_cast<QPlainTextEdit*>(widget()); }
    QTextDocument* document() const { return edit()->document(); }
    int bounded(int offset) const { return std::clamp(offset, 0, characterCount()); }

    QTextCursor at(int offset) const {
        QTextCursor cursor(document());
        cursor.setPosition(bounded(offset));
        return cursor;
    }

    QTextCursor span(int startOffset, int endOffset) const {
        // An end of -1 is the end of the text, as assistive clients write it.
        QTextCursor cursor = at(startOffset);
        cursor.setPosition(endOffset < 0 ? characterCount() : bounded(endOffset), QTextCursor::KeepAnchor);
        return cursor;
    }
};

QAccessibleInterface* plainTextFactory(const QString& className, QObject* object) {
    if (className != QLatin1String("QPlainTextEdit"))
        return nullptr;
    auto* edit = qobject_cast<QPlainTextEdit*>(object);
    return edit ? new AccessiblePlainText(edit) : nullptr;
}

} // namespace

void useAccessibleTexts() {
    // Factories installed later are asked first, so this one answers before Qt's own.
    QAccessible::installFactory(plainTextFactory);
}

} // namespace vorlik
