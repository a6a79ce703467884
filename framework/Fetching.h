#pragma once

#include "framework/FormState.h"
#include "framework/Outcome.h"

#include <concepts>
#include <optional>

namespace vorlik {

class Services;

// A tool whose outcome needs a fetch (a template, a shop or item page). check(form) answers what
// needs none, at once: a refusal (or, for a tool that needs no fetch this time, the whole outcome);
// nothing means run(form, services) must fetch and fill. run does not check the form again, so it
// is only ever given a form that check let through. Both are const: a window hands a copy of the
// tool to a worker thread.
template <class Tool>
concept FetchingTool = requires(const Tool& tool, const FormState& form, Services& services) {
    { tool.check(form) } -> std::same_as<std::optional<Outcome>>;
    { tool.run(form, services) } -> std::same_as<Outcome>;
};

// check, then run: one click of a fetching tool in one piece, blocking while it fetches.
template <FetchingTool Tool> Outcome fetchNow(const Tool& tool, const FormState& form, Services& services) {
    if (std::optional<Outcome> answer = tool.check(form))
        return *std::move(answer);
    return tool.run(form, services);
}

} // namespace vorlik
