#pragma once

#include "framework/FormState.h"
#include "framework/Outcome.h"

#include <QDateTime>

#include <optional>

namespace vorlik::widgets {

// A countdown strip run by the shop page's own Countdown widget: the tool fills in the end time, the
// background picture and the HTML shown once the time is up.
class Countdown {
public:
    // The end of the coming Singles' Day sale, 11 November 23:59:59, seen from `now`: this year's
    // until it has passed, next year's after.
    static QDateTime defaultEnd(const QDateTime& now);

    // Refuses a typed end time that names no real moment (month 13, 31 February, hour 24), naming the
    // field; nothing when the six fields make a real date and time.
    static std::optional<Outcome> checkDate(const FormState& form);

    Outcome generate(const FormState& form) const;
};

} // namespace vorlik::widgets
