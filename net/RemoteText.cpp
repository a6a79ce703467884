#include "net/RemoteText.h"

#include "framework/Gbk.h"
#include "net/TemplateServer.h"

namespace vorlik::net {

QString remoteText(const QString& base, const QString& path, const Limits& limits) {
    const QString address = base + path;
    Response response;
    if (routineFor(path) == Routine::HttpRequest) {
        RequestOptions options;
        options.limits = limits;
        response = httpRequest(address, options);
    } else {
        // httpGet hands back error pages as bodies, so the status check needs the full response.
        response = detail::httpGetResponse(address, limits);
    }
    if (!response.ok || response.status < 200 || response.status > 299)
        return {};
    if (path.startsWith(QLatin1String(paths::kTemplateFolder))) {
        const qsizetype zero = response.body.indexOf('\0');
        return gbk::decodeStrict(QByteArrayView(response.body).first(zero < 0 ? response.body.size() : zero))
            .value_or(QString());
    }
    return gbk::decodeUpToZero(response.body);
}

} // namespace vorlik::net
