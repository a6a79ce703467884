#include "app/AppServices.h"

#include "net/NetServices.h"

namespace vorlik::app {

std::unique_ptr<Services> makeServices() {
    return std::make_unique<net::NetServices>();
}

net::Limits startupLimits() {
    using std::chrono::seconds;
    return net::Limits{.connect = seconds(3), .total = seconds(6)};
}

std::unique_ptr<Services> makeStartupServices() {
    return std::make_unique<net::NetServices>(net::NetServices::defaultTemplateServer(), startupLimits());
}

} // namespace vorlik::app
