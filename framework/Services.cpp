#include "framework/Services.h"

#include <QDeadlineTimer>

namespace vorlik {

Services::Fetched Services::fetch(const QString& address) {
    Fetched fetched;
    fetched.body = httpGet(address);
    fetched.status = fetched.body.isEmpty() ? 0 : 200;
    return fetched;
}

std::uint32_t Services::tickCount() const {
    return std::uint32_t(QDeadlineTimer::current().deadline());
}

QDateTime Services::now() const {
    return QDateTime::currentDateTime();
}

} // namespace vorlik
