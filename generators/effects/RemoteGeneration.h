#pragma once

#include "framework/Services.h"
#include "framework/ui/ToolWindow.h"

namespace vorlik::effects {

// The click of a tool whose template comes from the template server: the form checks answer at
// once, only the fetch and the filling go to a worker thread, with `button` off meanwhile so a slow
// or dead server never freezes the window. A Tool offers check(form), templatePath(form) and
// fill(form, template), all const.
template <class Tool> void generateInBackground(ToolWindow& window, const Tool& tool, QWidget* button) {
    const FormState state = window.formState();
    if (auto refusal = tool.check(state)) {
        window.apply(*refusal);
        return;
    }
    window.runInBackground(
        [tool, state, &services = window.services()] {
            return tool.fill(state, services.remoteText(tool.templatePath(state)));
        },
        button);
}

// The same run in one piece, for callers that may block (the command line).
template <class Tool> Outcome generateNow(const Tool& tool, const FormState& state, Services& services) {
    if (auto refusal = tool.check(state))
        return *refusal;
    return tool.fill(state, services.remoteText(tool.templatePath(state)));
}

} // namespace vorlik::effects
