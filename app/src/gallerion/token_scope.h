#pragma once

#include "gallerion/access_token.h"

#include <QNetworkRequest>
#include <QString>
#include <QUrl>

namespace Gallerion {

// The access token goes only to the scheme, host and port of the API base
// address (apiBaseUrl): addresses that replies name (redirects, category
// addresses) may point anywhere.

// True when the address has the API base address's scheme, host and port.
bool isApiAddress(const QUrl& url);

// The request for the address authorised with the token. Throws
// std::runtime_error "Refusing to send the access token to <host>:<port>"
// when the address is not on the API's scheme, host and port.
QNetworkRequest authorizedApiRequest(const QUrl& url, const AccessToken& token);

}  // namespace Gallerion
