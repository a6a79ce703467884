#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

namespace vorlik {

// A window's controls as the tool logic sees them, keyed by control name: the text of an edit box,
// label or combo box (its current item text), whether a check box or radio button is checked, and
// a combo box's current index and items; and what each control is, so that nothing downstream goes
// back to the widgets to learn it.
class FormState {
public:
    struct Field {
        QString text;
        bool checked = false;
        int index = -1;
        QStringList items;   // combo box items
        QString group;       // radio buttons that exclude each other share a group
        // Text: an edit box (one line, or several: multiLine). Label: a text the window shows, which
        // takes no value from the seller.
        enum class Kind { Text, Check, Radio, Combo, Label } kind = Kind::Text;
        bool readOnly = false; // a label, or a box the window fills and the seller cannot type into
        bool multiLine = false;
    };

    // Whether a control of that name is here; asking this is never a fault.
    bool contains(const QString& name) const { return m_fields.contains(name); }
    // A name no control has reads as empty (unchecked, no index).
    QString text(const QString& name) const { return valueOf(name).text; }
    bool checked(const QString& name) const { return valueOf(name).checked; }
    int index(const QString& name) const { return valueOf(name).index; }
    const Field* field(const QString& name) const;
    QStringList names() const; // in the order the controls were added
    // The same controls, in the same order, with the same values and kinds.
    bool operator==(const FormState& other) const;
    // Whether this is a copy of `other` that neither has changed since.
    bool sharesWith(const FormState& other) const { return m_fields.isSharedWith(other.m_fields); }

    void setText(const QString& name, const QString& text);
    void setChecked(const QString& name, bool checked);
    void add(const QString& name, Field field);

    // Sets a control from a command-line style value: a check box or radio button takes 1 or 0 (a radio
    // button set to 1 clears the others of its group); a combo box takes an item text; anything else
    // takes the text. Returns false with `error` set when the value does not fit the control.
    bool assign(const QString& name, const QString& value, QString* error);

    // A form read from a window holds every control of that window, so a name it lacks is a name the
    // tool has wrong (a control renamed in the layout alone would otherwise read as "not filled in").
    // Such a form reports every such name to the watcher, from whichever thread reads it.
    void markComplete() { m_complete = true; }
    using UnknownNameWatcher = void (*)(const QString& name);
    static void setUnknownNameWatcher(UnknownNameWatcher watcher); // nullptr: none

private:
    const Field& valueOf(const QString& name) const;

    QHash<QString, Field> m_fields;
    QStringList m_order;
    bool m_complete = false;
};

} // namespace vorlik
