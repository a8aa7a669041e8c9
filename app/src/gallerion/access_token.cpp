/*
 * Adds the bearer header to requests; the address overload delegates to the other, so both treat
 * an empty token alike.
 */
#include "gallerion/access_token.h"

namespace Gallerion {

QNetworkRequest AccessToken::authorizedRequest(const QNetworkRequest& request) const {
    QNetworkRequest authorized(request);
    if (isValid()) {
        // Replaces an Authorization header the request already had.
        authorized.setRawHeader(QByteArrayLiteral("Authorization"),
                                QByteArrayLiteral("Bearer ") + token);
    }
    return authorized;
}

QNetworkRequest AccessToken::authorizedRequest(const QUrl& url) const {
    return authorizedRequest(QNetworkRequest(url));
}

}  // namespace Gallerion
