#include "app/AppServices.h"

namespace vorlik::app {
namespace {

// Until the network layer lands every fetch fails, as it does offline.
class OfflineServices : public Services {
public:
    QString remoteText(const QString&) override { return {}; }
    QByteArray httpGet(const QString&) override { return {}; }
    QByteArray comHttpGet(const QString&) override { return {}; }
};

} // namespace

std::unique_ptr<Services> makeServices() {
    return std::make_unique<OfflineServices>();
}

} // namespace vorlik::app
