#include "framework/FormState.h"

#include <atomic>

namespace vorlik {

namespace {
std::atomic<FormState::UnknownNameWatcher> g_unknownNameWatcher{nullptr};
}

void FormState::setUnknownNameWatcher(UnknownNameWatcher watcher) {
    g_unknownNameWatcher = watcher;
}

const FormState::Field* FormState::field(const QString& name) const {
    auto it = m_fields.constFind(name);
    if (it != m_fields.cend())
        return &*it;
    if (m_complete)
        if (const UnknownNameWatcher watcher = g_unknownNameWatcher)
            watcher(name);
    return nullptr;
}

const FormState::Field& FormState::valueOf(const QString& name) const {
    static const Field kNone;
    const Field* f = field(name);
    return f ? *f : kNone;
}

QStringList FormState::names() const {
    return m_order;
}

bool FormState::operator==(const FormState& other) const {
    if (m_order != other.m_order)
        return false;
    if (m_fields.isSharedWith(other.m_fields))
        return true;
    for (auto it = m_fields.cbegin(); it != m_fields.cend(); ++it) {
        const auto there = other.m_fields.constFind(it.key());
        if (there == other.m_fields.cend())
            return false;
        const Field& a = *it;
        const Field& b = *there;
        if (a.text != b.text || a.checked != b.checked || a.index != b.index || a.items != b.items ||
            a.group != b.group || a.kind != b.kind || a.readOnly != b.readOnly || a.multiLine != b.multiLine)
            return false;
    }
    return true;
}

void FormState::add(const QString& name, Field field) {
    if (!m_fields.contains(name))
        m_order.append(name);
    m_fields.insert(name, std::move(field));
}

void FormState::setText(const QString& name, const QString& text) {
    auto it = m_fields.find(name);
    if (it == m_fields.end()) {
        m_order.append(name);
        it = m_fields.insert(name, {});
    }
    it->text = text;
}

void FormState::setChecked(const QString& name, bool checked) {
    if (!m_fields.contains(name))
        m_order.append(name);
    Field& f = m_fields[name];
    if (checked && f.kind == Field::Kind::Radio && !f.group.isEmpty()) {
        for (auto it = m_fields.begin(); it != m_fields.end(); ++it)
            if (it->kind == Field::Kind::Radio && it->group == f.group)
                it->checked = false;
    }
    f.checked = checked;
}

bool FormState::assign(const QString& name, const QString& value, QString* error) {
    auto it = m_fields.find(name);
    if (it == m_fields.end()) {
        *error = QStringLiteral("unknown control: ") + name;
        return false;
    }
    switch (it->kind) {
    case Field::Kind::Check:
    case Field::Kind::Radio:
        if (value != u"1" && value != u"0") {
            *error = name + QStringLiteral(" is a check box or radio button: give 1 or 0");
            return false;
        }
        setChecked(name, value == u"1");
        return true;
    case Field::Kind::Combo: {
        const int i = int(it->items.indexOf(value));
        if (i < 0) {
            *error = name + QStringLiteral(" has no item \"") + value + QStringLiteral("\"; items: ") +
                     it->items.join(QStringLiteral(" | "));
            return false;
        }
        it->index = i;
        it->text = value;
        return true;
    }
    case Field::Kind::Text:
    case Field::Kind::Label:
        it->text = value;
        return true;
    }
    return false;
}

} // namespace vorlik
