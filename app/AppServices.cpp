#include "app/AppServices.h"

#include "net/NetServices.h"

namespace vorlik::app {

std::unique_ptr<Services> makeServices() {
    return std::make_unique<net::NetServices>();
}

} // namespace vorlik::app
