#pragma once

#include "gallerion/access_token.h"

#include <QByteArray>
#include <QNetworkReply>
#include <QObject>
#include <QString>
#include <QUrl>

#include <memory>

class QNetworkAccessManager;

namespace Gallerion {

// Signs a user in to the sharing service with a user name and password,
// without a browser: posts the site's login form, carries the session
// cookie to the OAuth authorisation address, takes the access code from its
// redirect and exchanges it for an access token. Ends in tokenAcquired and
// signedIn, or in failed() once. Neither the password nor the token is ever
// logged.
class AuthorizationFlow : public QObject {
    Q_OBJECT
public:
    explicit AuthorizationFlow(QNetworkAccessManager& manager);
    ~AuthorizationFlow() override;

signals:
    void signedIn();
    void tokenAcquired(Gallerion::AccessToken token);
    void failed();

public slots:
    void signIn(QString userName, QString password);

private slots:
    void cookieReceived(QNetworkReply& reply);
    void requestAccessCode(QByteArray cookie);
    void accessCodeReceived(QNetworkReply& reply);
    void requestAccessToken(QUrl accessCode);
    void accessTokenReceived(QNetworkReply& reply);

private:
    class Private;
    std::unique_ptr<Private> d;
};

}  // namespace Gallerion
