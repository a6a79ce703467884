#include "app/AppServices.h"

#include "net/NetServices.h"

namespace vorlik::app {

std::unique_ptr<Services> makeServices() {
    return std::make_unique<net::NetServices>();
}

std::unique_ptr<Services> makeStartupServices() {
    using std::chrono::seconds;
    return std::make_unique<net::NetServices>(net::NetServices::defaultTemplateServer(),
                                              net::Limits{.connect = seconds(3), .total = seconds(6)});
}

} // namespace vorlik::app
