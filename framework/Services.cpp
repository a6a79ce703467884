#include "framework/Services.h"

#include <QDeadlineTimer>

namespace vorlik {

std::uint32_t Services::tickCount() const {
    return std::uint32_t(QDeadlineTimer::current().deadline());
}

QDateTime Services::now() const {
    return QDateTime::currentDateTime();
}

} // namespace vorlik
