#include "net/NetServices.h"

#include "net/RemoteText.h"

#include <vorlik/BuildConfig.h>

namespace vorlik::net {

NetServices::NetServices(QString templateServer, Limits limits)
    : m_templateServer(std::move(templateServer)), m_limits(limits) {}

QString NetServices::defaultTemplateServer() {
    return QString::fromUtf8(config::kTemplateServer);
}

QString NetServices::remoteText(const QString& path) {
    return net::remoteText(m_templateServer, path, m_limits);
}

QByteArray NetServices::httpGet(const QString& address) {
    return net::httpGet(address, m_limits);
}

Services::Fetched NetServices::fetch(const QString& address) {
    const Response response = detail::httpGetResponse(address, m_limits);
    Fetched fetched;
    if (response.ok) {
        fetched.status = response.status;
        fetched.body = response.body;
    }
    return fetched;
}

QByteArray NetServices::comHttpGet(const QString& address) {
    // The callers give only the address, which means the routine's own 15 s time-out.
    RequestOptions options;
    options.limits = m_limits;
    return comHttpRequest(address, options).body;
}

} // namespace vorlik::net
