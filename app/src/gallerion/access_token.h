#pragma once

#include <QByteArray>
#include <QMetaType>
#include <QNetworkRequest>
#include <QUrl>

namespace Gallerion {

// The user's OAuth access token of the sharing service, as bytes; empty when
// the user is not signed in.
class AccessToken {
public:
    AccessToken() = default;
    explicit AccessToken(const QByteArray& token) : token(token) {}

    // True when there are token bytes.
    bool isValid() const { return !token.isEmpty(); }
    const QByteArray& bytes() const { return token; }

    // A copy of the request carrying the header "Authorization: Bearer
    // <token>"; unchanged when the token is empty.
    QNetworkRequest authorizedRequest(const QNetworkRequest& request) const;
    QNetworkRequest authorizedRequest(const QUrl& url) const;

    bool operator==(const AccessToken& other) const { return token == other.token; }
    bool operator!=(const AccessToken& other) const { return token != other.token; }

private:
    QByteArray token;
};

}  // namespace Gallerion

Q_DECLARE_METATYPE(Gallerion::AccessToken)
