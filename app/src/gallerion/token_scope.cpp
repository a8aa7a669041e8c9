/*
 * Guards where the access token may go by comparing an address with the API root before
 * authorising a request for it.
 */
#include "gallerion/token_scope.h"

#include "gallerion/service_addresses.h"

#include <stdexcept>
#include <string>

namespace Gallerion {

namespace {

int portOf(const QUrl& url) {
    // An https address without a port counts as 443, so it matches one that spells out 443; other
    // schemes without a port give -1.
    const QString scheme = url.scheme();
    return url.port(scheme == QLatin1String("https")  ? 443
                    : scheme == QLatin1String("http") ? 80
                                                      : -1);
}

std::string hostForLog(const QUrl& url) {
    // Without a host, the message quotes up to 256 characters of the address.
    if (url.host().isEmpty()) return '"' + url.toDisplayString().left(256).toStdString() + '"';
    return url.host().toStdString() + ":" + std::to_string(portOf(url));
}

}  // namespace

bool isApiAddress(const QUrl& url) {
    const QUrl api(apiBaseUrl());
    // Relative addresses have no host and are refused.
    return url.isValid() && !url.host().isEmpty() &&
           url.scheme().compare(api.scheme(), Qt::CaseInsensitive) == 0 &&
           url.host().compare(api.host(), Qt::CaseInsensitive) == 0 && portOf(url) == portOf(api);
}

QNetworkRequest authorizedApiRequest(const QUrl& url, const AccessToken& token) {
    if (!isApiAddress(url)) {
        throw std::runtime_error("Refusing to send the access token to " + hostForLog(url));
    }
    return token.authorizedRequest(url);
}

}  // namespace Gallerion
