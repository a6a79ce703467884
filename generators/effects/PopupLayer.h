#pragma once

#include "framework/FormState.h"
#include "framework/Outcome.h"

#include <cstdint>

namespace vorlik {
class Services;
}

namespace vorlik::effects {

// A trigger picture with a hidden block of the seller's HTML that the shop page's own "Popup" widget
// shows next to it. Every generation draws a fresh class name so several pop-ups can share a page.
class PopupLayer {
public:
    static inline const QString kClassPrefix = QStringLiteral("vorlik_tanchu_");

    Outcome generate(const FormState& form, Services& services);

    // The words under an offset box: "左偏移10PX" for X = -10, empty when the offset cuts to 0.
    static QString offsetLabel(const QString& offset, const QString& negativeWord, const QString& positiveWord);

private:
    // Several clicks within one clock tick must still draw different names.
    std::uint32_t m_draws = 0;
};

} // namespace vorlik::effects
