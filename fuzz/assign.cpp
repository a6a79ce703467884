// The command line's NAME=VALUE on a form: a value that fits its control sets exactly that control
// (and a radio button's group); one that does not fit is refused with a reason and changes nothing.
#include "framework/FormState.h"
#include "fuzz/Check.h"

using namespace vorlik;

namespace {

using Kind = FormState::Field::Kind;

FormState form() {
    FormState state;
    state.add(QStringLiteral("宽度编辑框1"), {QStringLiteral("1920"), false, -1, {}, {}, Kind::Text});
    state.add(QStringLiteral("居中选择框"), {QStringLiteral("居中"), true, -1, {}, {}, Kind::Check});
    state.add(QStringLiteral("左单选框"), {QStringLiteral("左"), true, -1, {}, QStringLiteral("g"), Kind::Radio});
    state.add(QStringLiteral("右单选框"), {QStringLiteral("右"), false, -1, {}, QStringLiteral("g"), Kind::Radio});
    state.add(QStringLiteral("效果组合框"),
              {QStringLiteral("淡入"), false, 0, {QStringLiteral("淡入"), QStringLiteral("滑动")}, {}, Kind::Combo});
    return state;
}

bool same(const FormState::Field& a, const FormState::Field& b) {
    return a.text == b.text && a.checked == b.checked && a.index == b.index && a.items == b.items &&
           a.group == b.group && a.kind == b.kind;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FormState state = form();
    const QString input = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    for (const QString& assignment : input.split(u'\n')) {
        const qsizetype eq = assignment.indexOf(u'=');
        if (eq <= 0)
            continue; // the command line refuses it before the form sees it
        const QString name = assignment.left(eq), value = assignment.mid(eq + 1);
        const FormState before = state;
        QString error;
        const bool taken = state.assign(name, value, &error);
        for (const QString& other : state.names()) {
            if (other != name && !(taken && state.field(name) && state.field(name)->kind == Kind::Radio &&
                                   state.field(other)->group == state.field(name)->group))
                FUZZ_CHECK(same(*state.field(other), *before.field(other)), other + u" changed by " + assignment);
        }
        if (!taken) {
            FUZZ_CHECK(!error.isEmpty(), assignment);
            FUZZ_CHECK(!before.contains(name) || same(*state.field(name), *before.field(name)), assignment);
            continue;
        }
        const FormState::Field& f = *state.field(name);
        switch (f.kind) {
        case Kind::Text:
        case Kind::Label:
            FUZZ_CHECK(f.text == value, assignment);
            break;
        case Kind::Check:
        case Kind::Radio:
            FUZZ_CHECK((value == u"1" || value == u"0") && f.checked == (value == u"1"), assignment);
            break;
        case Kind::Combo:
            FUZZ_CHECK(f.index >= 0 && f.index < f.items.size() && f.items[f.index] == value && f.text == value,
                       assignment);
            break;
        }
        // At most one radio button of a group is selected.
        int selected = 0;
        for (const QString& n : state.names())
            selected += state.field(n)->kind == Kind::Radio && state.field(n)->checked;
        FUZZ_CHECK(selected <= 1, assignment);
    }
    return 0;
}
